#pragma once

#include "core/ini/IniFile.h"
#include "gui/options/PropertyRegistry.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class QWidget;

// Errors of the property store: a duplicated section and key, placement on a non-window.
class SavePropError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One binding: a component's property, kept under a section and key of the store.
class TProp {
public:
    QObject* Compo() const { return compo_; }
    const QString& PropName() const { return propName_; }
    const QString& SectionName() const { return sectionName_; }
    const QString& KeyName() const { return keyName_; }
    bool Enabled() const { return enabled_; }
    ValueKind valueKind() const { return valueKind_; }
    const QString& ActualKey() const { return actualKey_; }

    // A component without the property PropName also empties PropName.
    void setCompo(QObject* compo);
    void setPropName(const QString& name);
    void setSectionName(const QString& name);
    void setKeyName(const QString& name);
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // Bound to an existing property of a live component, and enabled.
    bool isValid() const;
    // SectionName, else the component's name, else its class name.
    QString section() const;
    // ActualKey, else KeyName, else PropName.
    QString key() const;
    // "component.property" for listings.
    QString displayName() const;
    const PropertyAccess* access() const;

private:
    friend class TProps;
    void recompute();

    class TProps* owner_ = nullptr;
    QPointer<QObject> compo_;
    QString propName_, sectionName_, keyName_;
    bool enabled_ = true;
    ValueKind valueKind_ = ValueKind::None;
    QString actualKey_;
};

// The ordered bindings of one store. Order decides which of two colliding bindings is
// numbered: of two bindings of chkLC.Checked the second is kept under Checked1.
class TProps {
public:
    TProps() = default;
    TProps(const TProps&) = delete;
    TProps& operator=(const TProps& other); // copies the bindings one by one

    TProp& add();
    TProp& add(QObject* compo, const QString& propName, const QString& section = {},
               const QString& key = {});
    int count() const { return static_cast<int>(items_.size()); }
    TProp& operator[](int i) { return *items_[static_cast<std::size_t>(i)]; }
    const TProp& operator[](int i) const { return *items_[static_cast<std::size_t>(i)]; }
    // The column titles of a listing of bindings.
    static QStringList listingTitles();

private:
    friend class TProp;
    // Whether another binding than `self` resolves to this section and key.
    bool taken(const TProp& self, const QString& section, const QString& key) const;
    std::vector<std::unique_ptr<TProp>> items_;
};

enum class TRestoreKind { Enabled = 1, AllowMinimize = 2, AllowMaximize = 4 };

// Loads and saves the bound properties of its owner's components against a store.
class TCustomSaveProps : public QObject {
    Q_OBJECT
public:
    explicit TCustomSaveProps(QObject* owner);
    ~TCustomSaveProps() override;

    bool AutoLoad = true;
    TProps Props;
    QStringList FindKeys;

    std::function<void(TCustomSaveProps&)> OnBeforeLoad, OnAfterLoad, OnAfterSave;
    std::function<void(TCustomSaveProps&, const std::string& section, const std::string& key,
                       int value, bool& Continue)>
        OnFindOrdValue;
    std::function<void(TCustomSaveProps&, const std::string& section, const std::string& key,
                       const std::string& value, bool& Continue)>
        OnFindStrValue;

    bool AutoSave() const { return autoSave_; }
    void setAutoSave(bool on) { autoSave_ = on; }
    // A set of TRestoreKind. Enabled needs a window as owner, else SavePropError.
    int RestorePlacement() const { return restorePlacement_; }
    void setRestorePlacement(int kinds);

    // Run by the owner once its components exist: loads when AutoLoad is on.
    void Loaded();
    virtual void LoadProps();
    virtual void SaveProps();
    bool loading() const { return loading_; }
    bool saving() const { return saving_; }

    virtual int ReadInteger(const std::string& section, const std::string& key) = 0;
    virtual std::string ReadString(const std::string& section, const std::string& key) = 0;
    virtual double ReadFloat(const std::string& section, const std::string& key) = 0;
    virtual void WriteInteger(const std::string& section, const std::string& key, int value) = 0;
    virtual void WriteString(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
    virtual void WriteFloat(const std::string& section, const std::string& key, double value) = 0;
    virtual void ReadObject(const std::string& section, const std::string& key, QObject* object,
                            const PropertyAccess& access) = 0;
    virtual void WriteObject(const std::string& section, const std::string& key,
                             const QObject* object, const PropertyAccess& access) = 0;
    virtual void FindValues(const std::string& section) = 0;
    virtual void BeginRead() = 0;
    virtual void EndRead() = 0;
    virtual void BeginWrite() = 0;
    virtual void EndWrite() = 0;
    virtual bool ValueExists(const std::string& section, const std::string& key) = 0;

protected:
    // Throws the duplicate error when, outside SaveProps, a binding resolves to this pair.
    void checkDuplicate(const std::string& section, const std::string& key) const;
    // Saves on the way out when AutoSave is on; the derived store calls it from its destructor,
    // while the bound components (created after this one) still exist.
    void saveOnDestruction();
    QWidget* ownerWindow() const;

private:
    void loadBinding(const TProp& prop);
    void saveBinding(const TProp& prop);
    void loadPlacement();
    void savePlacement();

    bool loading_ = false;
    bool saving_ = false;
    bool autoSave_ = true;
    int restorePlacement_ = 0;
};

// The store as an INI file: FileName, or the executable's path with ".ini" for its extension.
class TIniSaveProps : public TCustomSaveProps {
    Q_OBJECT
public:
    explicit TIniSaveProps(QObject* owner);
    ~TIniSaveProps() override;

    std::filesystem::path FileName;

    void SaveProps() override;
    int ReadInteger(const std::string& section, const std::string& key) override;
    std::string ReadString(const std::string& section, const std::string& key) override;
    double ReadFloat(const std::string& section, const std::string& key) override;
    void WriteInteger(const std::string& section, const std::string& key, int value) override;
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override;
    void WriteFloat(const std::string& section, const std::string& key, double value) override;
    void ReadObject(const std::string& section, const std::string& key, QObject* object,
                    const PropertyAccess& access) override;
    void WriteObject(const std::string& section, const std::string& key, const QObject* object,
                     const PropertyAccess& access) override;
    void FindValues(const std::string& section) override;
    void BeginRead() override;
    void EndRead() override;
    void BeginWrite() override;
    void EndWrite() override;
    bool ValueExists(const std::string& section, const std::string& key) override;

private:
    std::filesystem::path fileName() const;
    // Runs `read` on the open store.
    template <class F> auto reading(F read);
    IniStore store_;
};
