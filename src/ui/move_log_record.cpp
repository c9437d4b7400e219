// SPDX-License-Identifier: GPL-3.0-or-later
// The 消費時間 window's command that writes the clock's times into a game record.
#include "move_log_window.h"

#include "../storage/game_file.h"
#include "../storage/game_record.h"
#include "../storage/profile_file.h"
#include "byte_paths.h"
#include "desktop_services.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>

namespace {

const QString kRecordFilter = QStringLiteral("棋譜ファイル(*.kif *.kifu *.csa)");

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// Builds the button and its two-entry menu, then appends them to the row it is given. The
// constructor calls it between the PDF button and the status label, which fixes the place of this
// button in the row.
void TFormMoveLog::AddRecordCommand(QLayout* buttons)
{
    // The record dialogs start in the export folder; MergeWith moves this on to the folder of each
    // record picked, while exportFolder_ stays as it is.
    recordFolder_ = exportFolder_;
    BtnRecord = new QPushButton(QStringLiteral("棋譜に消費時間を書き込む(&K)..."));
    BtnRecord->setAccessibleName(QStringLiteral("棋譜に消費時間を書き込む"));
    BtnRecord->setAccessibleDescription(
        QStringLiteral("KIFかCSAの棋譜の写しに、この対局か保存した対局の1手ごとの消費時間を書き込みます"));
    auto* menu = new QMenu(BtnRecord);
    menu->setAccessibleName(QStringLiteral("消費時間を使う対局"));
    ActRecordFromGame = menu->addAction(QStringLiteral("この対局の消費時間で(&G)..."));
    ActRecordFromSavedGame = menu->addAction(QStringLiteral("保存した対局の消費時間で(&S)..."));
    connect(ActRecordFromGame, &QAction::triggered, this, &TFormMoveLog::MergeIntoRecord);
    connect(ActRecordFromSavedGame, &QAction::triggered, this, &TFormMoveLog::MergeSavedGameIntoRecord);
    BtnRecord->setMenu(menu);
    buttons->addWidget(BtnRecord);
}

void TFormMoveLog::MergeIntoRecord()
{
    // The main window is this window's parent; its caption is the game's name.
    const QWidget* main = parentWidget();
    // Without a parent the title is empty, and the merge still runs.
    MergeWith(log_, fields_, main ? main->windowTitle().toStdString() : std::string());
}

// Takes the times from a saved game instead of the clock. The file must load and pass IsSavedGame
// before ReadGame sees it; the game then lives in a local that MergeWith borrows until it returns.
void TFormMoveLog::MergeSavedGameIntoRecord()
{
    const DialogFolder folder(exportFolder_);
    const QString name =
        services_.openFileName(this, QStringLiteral("消費時間を使う対局状態ファイルを開く"), folder.Name());
    if (name.isEmpty())
        return;
    ProfileLoad load = LoadProfileFile(folder.PathOf(name));
    if (!load.file) {
        services_.notice(this, QStringLiteral("対局状態ファイルを読めませんでした。\n%1\n%2")
                                   .arg(name, Q(FileProblemText(load.error))));
        return;
    }
    if (!IsSavedGame(*load.file)) {
        services_.notice(this, QStringLiteral("選択したファイルは対局状態を保存したものではありません。"));
        return;
    }
    // Only read: a load's write-back of the raised first called second is not wanted here.
    const LoadedGame game = ReadGame(*load.file, SavedGameDefaults(), "");
    MergeWith(game.window.moveLog, game.fields, game.window.caption);
}

// Asks for the record, then for the name of the copy, and merges only after both. Cancelling
// either dialog writes nothing and shows no message.
void TFormMoveLog::MergeWith(const MoveLog& log, const GameFields& fields, const std::string& title)
{
    std::filesystem::path record;
    {
        const DialogFolder folder(recordFolder_);
        const QString name = services_.openFileNameFiltered(
            this, QStringLiteral("消費時間を書き込む棋譜を開く"), folder.Name(), kRecordFilter);
        if (name.isEmpty())
            return;
        record = folder.PathOf(name);
    }
    // Set before the second dialog, so the folder is remembered even when saving is cancelled.
    recordFolder_ = record.parent_path();
    // The copy is proposed beside the record, under a name of its own: the source stays.
    const std::string ext = record.extension().string();
    // The extension carries its dot, ".kif" giving "kif". An empty one is handled apart because
    // substr(1) on an empty string throws.
    const std::string suffix = ext.empty() ? std::string() : ext.substr(1);
    // "game.kif" is proposed as "game_消費時間.kif", so the copy keeps the format of its source.
    const QString proposed = ShownPath(record.stem()) + QStringLiteral("_消費時間") + Q(ext);
    const DialogFolder folder(recordFolder_);
    const QString outName = services_.exportFileName(
        this, QStringLiteral("消費時間を書き込んだ棋譜の保存"), folder.Name(), proposed,
        suffix.empty() ? kRecordFilter : QStringLiteral("棋譜ファイル(*%1)").arg(Q(ext)), Q(suffix));
    if (outName.isEmpty())
        return;
    const std::filesystem::path out = folder.PathOf(outName);
    const RecordMergeResult result = MergeTimesIntoFile(record, out, log, fields, title);
    const QString text = Q(MergeMessage(result, ShownPath(record).toStdString(), ShownPath(out).toStdString()));
    const bool written = result.outcome == RecordMergeResult::Outcome::Written;
    // Any outcome but Written empties the label, so that an earlier success does not stand beside
    // a failure notice.
    LblStatus->setText(written ? QStringLiteral("棋譜に書き込みました: %1").arg(ShownPath(out)) : QString());
    // A box that leaves the clock and every window working.
    services_.notice(this, text);
}
