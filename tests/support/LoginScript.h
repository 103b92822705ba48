#pragma once

#include "gui/main/LoginDialog.h"

#include "FakeDialogs.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

// Expects the login dialog and types `tries` into it, one after the other, until one is
// accepted; each refused one must show the notice. No tries: Exit.
inline void expectLogin(FakeDialogs& dialogs, std::vector<QString> tries) {
    dialogs.expectModal([tries](QDialog& d) {
        auto& login = dynamic_cast<LoginDialog&>(d);
        for (const QString& typed : tries) {
            login.txtPassword->setText(typed);
            login.btnOK->click();
            if (login.result() == QDialog::Accepted) break;
            EXPECT_TRUE(login.pnlError->isVisibleTo(&login)) << typed.toStdString();
            login.tmrErrorTimer();
        }
        return login.result();
    });
}
