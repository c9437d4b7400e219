// SPDX-License-Identifier: GPL-3.0-or-later
#include "move_log_window.h"

#include "../storage/atomic_write.h"
#include "../storage/move_log_csv.h"
#include "byte_paths.h"
#include "desktop_services.h"
#include "move_log_chart.h"

#include <QAbstractTableModel>
#include <QBuffer>
#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <cstdio>
#include <iterator>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// The log as rows: every entry, the moves with their times, the events between them.
class MoveLogTableModel final : public QAbstractTableModel {
public:
    explicit MoveLogTableModel(const MoveLog& log, QObject* parent)
        : QAbstractTableModel(parent)
        , log_(log)
    {
    }

    enum Column { Tesu, Side, Kind, Used, Sente, Gote, At, Detail, ColumnCount };

    void Reload()
    {
        beginResetModel();
        takenBack_ = TakenBackMoves(log_);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(log_.entries.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const QStringList names{QStringLiteral("手数"), QStringLiteral("手番"), QStringLiteral("内容"),
                                       QStringLiteral("消費時間"), QStringLiteral("先手の残り"),
                                       QStringLiteral("後手の残り"), QStringLiteral("時刻"), QStringLiteral("備考")};
        return names.value(section);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount({}))
            return {};
        const LogEntry& e = log_.entries[static_cast<std::size_t>(index.row())];
        if (role == Qt::TextAlignmentRole) {
            const bool number = index.column() == Tesu || index.column() == Used || index.column() == Sente ||
                                index.column() == Gote;
            return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
        }
        if (role == Qt::ForegroundRole && index.column() == Side && IsSide(e.side))
            return kSideColors[e.side];
        if (role != Qt::DisplayRole)
            return {};
        const bool move = e.kind == LogKind::Move;
        switch (index.column()) {
        case Tesu:
            return move || e.kind == LogKind::TimeOver ? QVariant(e.tesu) : QVariant();
        case Side:
            return e.kind == LogKind::Replay ? QString() : Q(SideName(e.side));
        case Kind:
            return Q(KindName(e.kind)) + (IsTakenBack(index.row()) ? QStringLiteral("(取り消し)") : QString());
        case Used:
            return move || e.kind == LogKind::TimeOver || e.kind == LogKind::Pause || e.kind == LogKind::Resume ||
                           e.kind == LogKind::Down
                       ? Q(LogDuration(e.used))
                       : QString();
        case Sente:
            return Q(LogDuration(e.nokori[kSente]));
        case Gote:
            return Q(LogDuration(e.nokori[kGote]));
        case At:
            return Q(e.at);
        case Detail:
            return Q(EntryDetails(e));
        default:
            return {};
        }
    }

private:
    bool IsTakenBack(int row) const
    {
        return row >= 0 && static_cast<std::size_t>(row) < takenBack_.size() && takenBack_[static_cast<std::size_t>(row)];
    }
    const MoveLog& log_;
    std::vector<bool> takenBack_;
};

TFormMoveLog::TFormMoveLog(const MoveLog& log, const GameFields& fields, DesktopServices& services,
                           TimeSource& time, std::filesystem::path exportFolder, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , log_(log)
    , fields_(fields)
    , services_(services)
    , time_(time)
    , exportFolder_(std::move(exportFolder))
{
    setWindowTitle(QStringLiteral("消費時間"));
    setAccessibleName(QStringLiteral("消費時間"));
    // The main window places it beside itself, sized to the screen.
    resize(1240, 700);

    model_ = new MoveLogTableModel(log_, this);
    Table = new QTableView;
    Table->setModel(model_);
    Table->setAccessibleName(QStringLiteral("消費時間の記録"));
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setWordWrap(false);
    // Fixed widths that fit their figures: measuring a thousand rows at every move would
    // cost more than the rest of the refresh.
    const int widths[] = {44, 44, 96, 68, 76, 76, 150};
    for (int column = 0; column < static_cast<int>(std::size(widths)); ++column)
        Table->setColumnWidth(column, Table->fontMetrics().averageCharWidth() * widths[column] / 7);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);

    charts_ = new MoveLogCharts;
    PerMoveChart = new QChartView(charts_->perMove());
    PerMoveChart->setRenderHint(QPainter::Antialiasing);
    PerMoveChart->setAccessibleName(QStringLiteral("1手ごとの消費時間のグラフ"));
    CumulativeChart = new QChartView(charts_->cumulative());
    CumulativeChart->setRenderHint(QPainter::Antialiasing);
    CumulativeChart->setAccessibleName(QStringLiteral("累計消費時間のグラフ"));

    auto* chartsBox = new QWidget;
    auto* chartsLayout = new QVBoxLayout(chartsBox);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    chartsLayout->addWidget(PerMoveChart);
    chartsLayout->addWidget(CumulativeChart);

    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(Table);
    split->addWidget(chartsBox);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    split->setSizes({560, 680});

    const auto button = [this](const QString& caption, void (TFormMoveLog::*act)()) {
        auto* b = new QPushButton(caption);
        b->setAccessibleName(QString(caption).remove(QStringLiteral("&")).remove(QStringLiteral("...")));
        connect(b, &QPushButton::clicked, this, act);
        return b;
    };
    BtnCsv = button(QStringLiteral("CSVで書き出す(&C)..."), &TFormMoveLog::ExportCsv);
    BtnPng = button(QStringLiteral("グラフをPNGで書き出す(&P)..."), &TFormMoveLog::ExportPng);
    BtnPdf = button(QStringLiteral("グラフをPDFで書き出す(&D)..."), &TFormMoveLog::ExportPdf);
    BtnClose = new QPushButton(QStringLiteral("閉じる"));
    BtnClose->setAccessibleName(QStringLiteral("閉じる"));
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    // Esc closes it, as it would a dialog; the clock's own Esc (pause) is the main
    // window's and never reaches here.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    LblStatus = new QLabel;
    LblStatus->setAccessibleName(QStringLiteral("書き出しの結果"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnCsv);
    buttons->addWidget(BtnPng);
    buttons->addWidget(BtnPdf);
    AddRecordCommand(buttons);
    buttons->addWidget(LblStatus, 1);
    buttons->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    Refresh();
}

TFormMoveLog::~TFormMoveLog()
{
    delete charts_;
}

void TFormMoveLog::Refresh()
{
    // A reader scrolled back through the game stays where they are; one at the end
    // follows the new moves.
    const QScrollBar* bar = Table->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    model_->Reload();
    if (atEnd)
        Table->scrollToBottom();
    const std::vector<LoggedMove> moves = CurrentGameMoves(log_);
    charts_->Show(moves, fields_.MaxTime, Heading());
    // What a screen reader says of the charts: the sums a sighted reader takes from them.
    std::array<int, 2> count{0, 0}, total{0, 0};
    for (const LoggedMove& m : moves) {
        ++count[m.side];
        total[m.side] = m.cumulative;
    }
    QStringList sums;
    for (int side : {kSente, kGote})
        sums << QStringLiteral("%1 %2手 合計%3").arg(Q(SideName(side))).arg(count[side]).arg(Q(LogDuration(total[side])));
    const QString summary = sums.join(QStringLiteral("、"));
    PerMoveChart->setAccessibleDescription(summary);
    CumulativeChart->setAccessibleDescription(summary);
}

void TFormMoveLog::Export(const QString& title, const QString& filter, const QString& suffix,
                          const std::string& bytes)
{
    const LocalDateTime t = time_.now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute);
    const QString proposed = QStringLiteral("消費時間_%1.%2").arg(QString::fromLatin1(stamp), suffix);
    const DialogFolder folder(exportFolder_);
    const QString name = services_.exportFileName(this, title, folder.Name(), proposed, filter, suffix);
    if (name.isEmpty())
        return;
    const FileError error = WriteFileAtomically(folder.PathOf(name), bytes);
    if (error) {
        LblStatus->clear();
        services_.message(this, QStringLiteral("書き出せませんでした。\n%1\n%2")
                                    .arg(name, Q(FileProblemText(error))));
        return;
    }
    LblStatus->setText(QStringLiteral("書き出しました: %1").arg(name));
}

GameHeading TFormMoveLog::Heading() const
{
    const LocalDateTime t = time_.now();
    char today[16];
    std::snprintf(today, sizeof today, "%04d/%02d/%02d", t.year, t.month, t.day);
    const QWidget* clock = parentWidget();
    return HeadingOf(fields_, log_, clock ? clock->windowTitle().toStdString() : std::string(), today);
}

void TFormMoveLog::ExportCsv()
{
    Export(QStringLiteral("消費時間をCSVで書き出す"), QStringLiteral("CSVファイル(*.csv)"), QStringLiteral("csv"),
           MoveLogCsv(log_, Heading()));
}

void TFormMoveLog::ExportPng()
{
    Export(QStringLiteral("グラフをPNGで書き出す"), QStringLiteral("PNG画像(*.png)"), QStringLiteral("png"),
           PngBytes());
}

void TFormMoveLog::ExportPdf()
{
    Export(QStringLiteral("グラフをPDFで書き出す"), QStringLiteral("PDFファイル(*.pdf)"), QStringLiteral("pdf"),
           PdfBytes());
}

std::string TFormMoveLog::PngBytes() const
{
    QImage image(kExportPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintMoveLogCharts(painter, QRectF(QPointF(0, 0), kExportPictureSize), CurrentGameMoves(log_),
                           fields_.MaxTime, Heading());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string TFormMoveLog::PdfBytes() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        const GameHeading heading = Heading();
        pdf.setTitle(heading.title.empty() ? QStringLiteral("消費時間")
                                           : QStringLiteral("消費時間 ") + Q(heading.title));
        pdf.setCreator(QStringLiteral("くれない"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
        QPainter painter(&pdf);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF page(0, 0, pdf.width(), pdf.height());
        PaintMoveLogCharts(painter, page, CurrentGameMoves(log_), fields_.MaxTime, Heading(), true);
    }
    return bytes.toStdString();
}
