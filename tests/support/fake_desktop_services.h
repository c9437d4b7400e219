// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop services for tests: every box and dialog is recorded and answered from a
// script, so nothing modal ever opens.
#pragma once
#include "ui/desktop_services.h"

#include <QString>
#include <QWidget>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class FakeDesktopServices final : public DesktopServices {
public:
    void message(QWidget*, const QString& text) override { messages.append(text); }
    // A box that stays "open" until the test closes it (closeNotices).
    QWidget* notice(QWidget*, const QString& text) override
    {
        notices.append(text);
        openNotices.push_back(std::make_unique<QWidget>());
        return openNotices.back().get();
    }
    void closeNotices() { openNotices.clear(); }
    bool question(QWidget*, const QString& text) override
    {
        questions.append(text);
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    // Answered from `proceedAnswers`; the safe answer (keep the game) when it is empty.
    bool confirm(QWidget*, const QString& text, const QString& proceed) override
    {
        confirmations.append(text);
        proceedButtons.append(proceed);
        if (proceedAnswers.empty())
            return false;
        const bool a = proceedAnswers.front();
        proceedAnswers.pop_front();
        return a;
    }
    CloseChoice askBeforeClosing(QWidget*, const QString& text) override
    {
        closeQuestions.append(text);
        return closeChoice;
    }
    void information(QWidget*, const QString& text) override { informations.append(text); }
    QString saveFileName(QWidget*, const QString& title, const QString& folder, const QString& proposed) override
    {
        dialogTitles.append(title);
        dialogFolders.append(folder);
        proposedNames.append(proposed);
        if (whileDialogOpen)
            whileDialogOpen();
        return next();
    }
    QString openFileName(QWidget*, const QString& title, const QString& folder) override
    {
        dialogTitles.append(title);
        dialogFolders.append(folder);
        if (whileDialogOpen)
            whileDialogOpen();
        return next();
    }
    QString openFileNameFiltered(QWidget*, const QString& title, const QString& folder, const QString& filter) override
    {
        dialogTitles.append(title);
        dialogFolders.append(folder);
        exportFilters.append(filter);
        if (whileDialogOpen)
            whileDialogOpen();
        return next();
    }
    QString exportFileName(QWidget*, const QString& title, const QString& folder, const QString& proposed,
                           const QString& filter, const QString&) override
    {
        dialogTitles.append(title);
        dialogFolders.append(folder);
        proposedNames.append(proposed);
        exportFilters.append(filter);
        if (whileDialogOpen)
            whileDialogOpen();
        return next();
    }
    QString next()
    {
        if (nextFileNames.empty())
            return nextFileName;
        QString name = nextFileNames.front();
        nextFileNames.pop_front();
        return name;
    }
    void prepareMoveSound() override { ++soundPreparations; }
    void playMoveSound() override { ++moveSounds; }
    void keepAwake() override { ++keepAwakes; }
    void openUrl(const QUrl& url) override { openedUrls.append(url); }

    QStringList messages, notices, questions, informations, dialogTitles, dialogFolders, proposedNames, exportFilters;
    std::deque<bool> answers; // for question(); No when empty
    QStringList confirmations, proceedButtons, closeQuestions;
    std::deque<bool> proceedAnswers;             // for confirm(); キャンセル when empty
    CloseChoice closeChoice = CloseChoice::Stay; // for askBeforeClosing()
    QString nextFileName;     // what the next file dialog returns
    std::deque<QString> nextFileNames; // taken first, one a dialog, for a command of several dialogs
    // Runs while a file dialog is "open", as the timers do in a real dialog's event loop.
    std::function<void()> whileDialogOpen;
    QList<QUrl> openedUrls; // files and pages asked to be opened, in order
    std::vector<std::unique_ptr<QWidget>> openNotices;
    int moveSounds = 0;
    int soundPreparations = 0;
    int keepAwakes = 0;
};
