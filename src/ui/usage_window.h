// SPDX-License-Identifier: GPL-3.0-or-later
// 使い方: the usage notes in a window of the clock's own, so that they open on any desktop,
// with or without a program set up for text files. Not modal: the clock runs on beside it.
#pragma once
#include <QDialog>
#include <filesystem>

class QTextBrowser;
class QPushButton;

class UsageWindow : public QDialog {
    Q_OBJECT
public:
    // `notes` is ReadMe.txt; `config` and `games` the folders this clock keeps its files in.
    UsageWindow(const std::filesystem::path& notes, QWidget* parent = nullptr);

    QTextBrowser* Text = nullptr;
    QPushButton* BtnClose = nullptr;

    // Reads the notes anew and adds where this clock keeps its files now.
    void Refresh(const std::filesystem::path& config, const std::filesystem::path& games);

private:
    std::filesystem::path notes_;
};

// The text shown: the notes, or why they cannot be read, then the folders of this clock.
QString UsageText(const std::filesystem::path& notes, const std::filesystem::path& config,
                  const std::filesystem::path& games);
