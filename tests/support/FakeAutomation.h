#pragma once

#include "gui/platform/Automation.h"

#include <QStringList>

#include <filesystem>
#include <map>
#include <optional>

// Automation for tests: every object is a path from the application ("app.Workbooks.Add",
// "app.ActiveSheet.Range(A1:H9).Borders"), and every call and write is recorded as
// "path.Member(args)" or "path.Member = value". Set up: whether an instance runs, whether one
// can be started (or has no private folder for its files), the open workbooks' names, a
// member whose use fails, and whether showing the workbook fails for want of a program to
// open its file.
class FakeAutomation : public Automation {
public:
    class Object : public AutoObject {
    public:
        Object(FakeAutomation& owner, QString path) : owner_(owner), path_(std::move(path)) {}
        AutoValue invoke(const QString& member, const std::vector<AutoValue>& args) override {
            QString call = path_ + QLatin1Char('.') + member;
            if (!args.empty()) {
                QStringList texts;
                for (const AutoValue& a : args)
                    texts << show(a);
                call += QLatin1Char('(') + texts.join(QLatin1Char(',')) + QLatin1Char(')');
            }
            owner_.record(call);
            if (member == QLatin1String("Count"))
                return static_cast<int>(owner_.workbookNames.size());
            if (member == QLatin1String("Name") &&
                path_.startsWith(QLatin1String("app.WorkBooks("))) {
                const qsizetype open = path_.indexOf(QLatin1Char('('));
                const int index =
                    path_.mid(open + 1, path_.indexOf(QLatin1Char(')')) - open - 1).toInt();
                return owner_.workbookNames.at(index - 1);
            }
            return AutoRef(std::make_shared<Object>(owner_, call));
        }
        void put(const QString& member, const AutoValue& value) override {
            owner_.record(path_ + QLatin1Char('.') + member + QStringLiteral(" = ") + show(value));
            if (member == QLatin1String("Visible") && owner_.notShown)
                throw AutomationShowError("nothing opened it", *owner_.notShown);
        }

    private:
        static QString show(const AutoValue& v) {
            if (const bool* b = std::get_if<bool>(&v))
                return *b ? QStringLiteral("True") : QStringLiteral("False");
            if (const int* n = std::get_if<int>(&v)) return QString::number(*n);
            if (const QString* t = std::get_if<QString>(&v)) return *t;
            return QStringLiteral("?");
        }
        FakeAutomation& owner_;
        QString path_;
    };

    AutoRef GetActiveOleObject(const QString& progId) override {
        calls << QStringLiteral("GetActiveOleObject(") + progId + QLatin1Char(')');
        if (!running) throw AutomationError("not running");
        return std::make_shared<Object>(*this, QStringLiteral("app"));
    }
    AutoRef CreateOleObject(const QString& progId) override {
        calls << QStringLiteral("CreateOleObject(") + progId + QLatin1Char(')');
        if (noFolder) throw AutomationPlaceError(*noFolder);
        if (!canStart) throw AutomationStartError("not installed");
        return std::make_shared<Object>(*this, QStringLiteral("app"));
    }

    void record(const QString& call) {
        calls << call;
        if (!failOn.isEmpty() && call.contains(failOn)) {
            failOn.clear(); // once: closing afterwards works
            throw AutomationError("refused: " + call.toStdString());
        }
    }

    bool running = false;
    bool canStart = true;
    QStringList workbookNames{QStringLiteral("Book1")};
    QString failOn;
    std::optional<std::filesystem::path> notShown; // the file left behind
    std::optional<std::string> noFolder;           // no private folder, and why
    QStringList calls;
};
