// SPDX-License-Identifier: GPL-3.0-or-later
#include "usage_window.h"

#include "../storage/file_reader.h"
#include "byte_paths.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

QString UsageText(const std::filesystem::path& notes, const std::filesystem::path& config,
                  const std::filesystem::path& games)
{
    std::string bytes;
    QString text;
    if (const FileError error = ReadSmallFile(notes, LinkRule::FollowOwn, bytes))
        text = QStringLiteral("使い方の説明を読めませんでした。\n%1\n%2\n")
                   .arg(ShownPath(notes), QString::fromStdString(FileProblemText(error)));
    else
        text = QString::fromUtf8(bytes);
    if (!text.endsWith(u'\n'))
        text += u'\n';
    text += QStringLiteral("\n\n■ この くれない の保存場所\n\n"
                           "  設定ファイル(Config.ini)のフォルダー\n      %1\n"
                           "  保存した対局(TaikyokuData)のフォルダー\n      %2\n")
                .arg(ShownPath(config), ShownPath(games));
    return text;
}

UsageWindow::UsageWindow(const std::filesystem::path& notes, QWidget* parent)
    : QDialog(parent), notes_(notes)
{
    setWindowTitle(QStringLiteral("使い方"));
    setAccessibleName(QStringLiteral("使い方"));
    // A window of its own with a close box, not a box that holds the clock.
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setModal(false);

    Text = new QTextBrowser(this);
    Text->setAccessibleName(QStringLiteral("使い方の説明"));
    Text->setOpenLinks(false);
    // The notes are laid out in columns of full-width text: a monospaced font whose
    // Japanese characters are exactly two columns wide, where the system's fixed font
    // would take them from another font of other widths.
    QFont mono(QStringLiteral("Noto Sans Mono CJK JP"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSizeF());
    Text->setFont(mono);
    Text->setLineWrapMode(QTextEdit::WidgetWidth);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    BtnClose = buttons->button(QDialogButtonBox::Close);
    BtnClose->setText(QStringLiteral("閉じる"));
    BtnClose->setAccessibleName(QStringLiteral("閉じる"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text);
    layout->addWidget(buttons);
    resize(640, 560);
}

void UsageWindow::Refresh(const std::filesystem::path& config, const std::filesystem::path& games)
{
    Text->setPlainText(UsageText(notes_, config, games));
}
