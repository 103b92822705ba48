/*
 * Saves and restores component properties, and optionally a window's placement, through a store
 * addressed by section and key. TProp binds one component property to a section and key, and works
 * out its stored kind and actual key whenever a field changes. TProps keeps the bindings in order
 * and numbers a key that another valid binding already holds. TCustomSaveProps walks the valid
 * bindings inside a BeginRead/EndRead or BeginWrite/EndWrite bracket and dispatches by kind to
 * abstract read and write primitives. TIniSaveProps implements those primitives over an IniStore.
 */
#include "gui/options/SaveProp.h"

#include "core/text/Cp932.h"
#include "gui/platform/AnsiText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

namespace {

// Text for the store: toAnsi's bytes, or else the QString's own UTF-8 bytes.
std::string ansiOf(const QString& text) {
    return toAnsi(text).value_or(text.toStdString());
}

// Names match ignoring case after that conversion, so Checked and checked collide.
bool sameName(const QString& a, const QString& b) {
    return cp932::equalsIgnoreCase(ansiOf(a), ansiOf(b));
}

} // namespace

// ------------------------------------------------------------------ TProp

void TProp::setCompo(QObject* compo) {
    compo_ = compo;
    // A null component keeps PropName. A component that lacks the property clears PropName, and
    // the binding stays invalid until a property name is set again.
    if (compo && !PropertyRegistry::find(compo, propName_)) propName_.clear();
    recompute();
}

void TProp::setPropName(const QString& name) {
    // Each of these setters recomputes the kind and the actual key.
    propName_ = name;
    recompute();
}

void TProp::setSectionName(const QString& name) {
    sectionName_ = name;
    recompute();
}

void TProp::setKeyName(const QString& name) {
    keyName_ = name;
    recompute();
}

const PropertyAccess* TProp::access() const {
    return PropertyRegistry::find(compo_, propName_);
}

bool TProp::isValid() const {
    // compo_ is a QPointer, so a destroyed component makes the binding invalid.
    return compo_ && !propName_.isEmpty() && enabled_ && access();
}

QString TProp::section() const {
    if (!sectionName_.isEmpty()) return sectionName_;
    if (!compo_) return {};
    if (!compo_->objectName().isEmpty()) return compo_->objectName();
    return QString::fromLatin1(compo_->metaObject()->className());
}

QString TProp::key() const {
    if (!actualKey_.isEmpty()) return actualKey_;
    return keyName_.isEmpty() ? propName_ : keyName_;
}

QString TProp::displayName() const {
    if (!compo_ || propName_.isEmpty()) return {};
    return compo_->objectName() + QLatin1Char('.') + propName_;
}

void TProp::recompute() {
    actualKey_.clear();
    valueKind_ = ValueKind::None;
    // An invalid binding is left with kind None and no actual key.
    if (!isValid()) return;
    valueKind_ = access()->kind;
    if (valueKind_ == ValueKind::None) return;
    const QString base = key();
    const QString section = this->section();
    QString candidate = base;
    // Tries the base key, then base1, base2 and so on, until no other valid binding in the same
    // section holds it. Example: with chkLC.Checked already bound under Checked, a second
    // chkLC.Checked binding finds Checked taken and gets Checked1. Only this binding is
    // renumbered; bindings made earlier keep their keys.
    for (int n = 1; owner_ && owner_->taken(*this, section, candidate); ++n)
        candidate = base + QString::number(n);
    actualKey_ = candidate;
}

// ------------------------------------------------------------------ TProps

TProps& TProps::operator=(const TProps& other) {
    if (this == &other) return *this;
    items_.clear();
    // Each copy is added to this list and recomputed in order, so numbering is worked out again
    // against the new list rather than copied.
    for (const auto& item : other.items_) {
        TProp& p = add();
        p.enabled_ = item->enabled_;
        p.compo_ = item->compo_;
        p.propName_ = item->propName_;
        p.sectionName_ = item->sectionName_;
        p.keyName_ = item->keyName_;
        p.recompute();
    }
    return *this;
}

TProp& TProps::add() {
    items_.push_back(std::make_unique<TProp>());
    // The owner link lets recompute ask this list which keys are taken.
    items_.back()->owner_ = this;
    return *items_.back();
}

TProp& TProps::add(QObject* compo, const QString& propName, const QString& section,
                   const QString& key) {
    TProp& p = add();
    p.propName_ = propName;
    p.sectionName_ = section;
    p.keyName_ = key;
    // setCompo runs after the fields are set, so recompute sees all of them, and PropName is
    // cleared if the component lacks it.
    p.setCompo(compo);
    return p;
}

QStringList TProps::listingTitles() {
    return {QStringLiteral("Property"), QStringLiteral("Section"), QStringLiteral("Key")};
}

bool TProps::taken(const TProp& self, const QString& section, const QString& key) const {
    // Only valid bindings other than self count. They are compared by their resolved keys, actual
    // keys included.
    for (const auto& item : items_)
        if (item.get() != &self && item->isValid() && sameName(item->section(), section) &&
            sameName(item->key(), key))
            return true;
    return false;
}

// ------------------------------------------------------------------ TCustomSaveProps

TCustomSaveProps::TCustomSaveProps(QObject* owner) : QObject(owner) {}

TCustomSaveProps::~TCustomSaveProps() = default;

QWidget* TCustomSaveProps::ownerWindow() const {
    auto* widget = qobject_cast<QWidget*>(parent());
    // Only a top-level widget as parent counts as the owner window.
    return widget && widget->isWindow() ? widget : nullptr;
}

void TCustomSaveProps::setRestorePlacement(int kinds) {
    // Throws before storing, so a refused setting leaves the previous value in place.
    if ((kinds & int(TRestoreKind::Enabled)) && !ownerWindow())
        throw SavePropError("Owner が TForm でないと設定できません");
    restorePlacement_ = kinds;
}

void TCustomSaveProps::Loaded() {
    if (AutoLoad) LoadProps();
}

void TCustomSaveProps::saveOnDestruction() {
    // Skipped during a load, so half-loaded values are not written back.
    if (!autoSave_ || loading_) return;
    try {
        SaveProps();
    } catch (...) {
        // Nothing can be reported while the window goes away.
    }
}

void TCustomSaveProps::checkDuplicate(const std::string& section, const std::string& key) const {
    // SaveProps writes the bindings' own pairs, so the check is off while saving_ is set. Outside
    // a save, writing to a pair that a valid binding resolves to throws SavePropError.
    if (saving_) return;
    for (int i = 0; i < Props.count(); ++i) {
        const TProp& p = Props[i];
        if (p.isValid() && cp932::equalsIgnoreCase(ansiOf(p.section()), section) &&
            cp932::equalsIgnoreCase(ansiOf(p.key()), key))
            throw SavePropError(
                QStringLiteral("セクション名 %1 とキー名 %2 の組み合わせが重複しています")
                    .arg(toQString(section), toQString(key))
                    .toStdString());
    }
}

void TCustomSaveProps::loadBinding(const TProp& p) {
    const PropertyAccess& access = *p.access();
    const std::string section = ansiOf(p.section());
    const std::string key = ansiOf(p.key());
    // Ordinal, string and float values are set only when their key exists, so a missing value
    // leaves the property unchanged. Objects are left to ReadObject.
    switch (p.valueKind()) {
    case ValueKind::Ordinal:
        if (ValueExists(section, key)) access.set(p.Compo(), ReadInteger(section, key));
        break;
    case ValueKind::String:
        if (ValueExists(section, key))
            access.set(p.Compo(), QByteArray::fromStdString(ReadString(section, key)));
        break;
    case ValueKind::Float:
        if (ValueExists(section, key)) access.set(p.Compo(), ReadFloat(section, key));
        break;
    case ValueKind::Object:
        ReadObject(section, key, p.Compo(), access);
        break;
    case ValueKind::None:
        break;
    }
}

void TCustomSaveProps::saveBinding(const TProp& p) {
    const PropertyAccess& access = *p.access();
    const std::string section = ansiOf(p.section());
    const std::string key = ansiOf(p.key());
    switch (p.valueKind()) {
    case ValueKind::Ordinal:
        WriteInteger(section, key, access.get(p.Compo()).toInt());
        break;
    case ValueKind::String:
        WriteString(section, key, access.get(p.Compo()).toByteArray().toStdString());
        break;
    case ValueKind::Float:
        WriteFloat(section, key, access.get(p.Compo()).toDouble());
        break;
    case ValueKind::Object:
        WriteObject(section, key, p.Compo(), access);
        break;
    case ValueKind::None:
        break;
    }
}

namespace {
// Each key is prefixed with the window's objectName: a window named Main uses MainLeft through
// MainState in the WindowPlacement section.
const char* const kPlacementKeys[] = {"Left", "Top", "Right", "Bottom", "State"};
const std::string kPlacementSection = "WindowPlacement";
} // namespace

void TCustomSaveProps::loadPlacement() {
    QWidget* window = ownerWindow();
    if (!window) return;
    const std::string name = ansiOf(window->objectName());
    int values[5];
    for (int i = 0; i < 5; ++i) {
        const std::string key = name + kPlacementKeys[i];
        // All five values must exist; if any is missing, nothing is changed.
        if (!ValueExists(kPlacementSection, key)) return;
        values[i] = ReadInteger(kPlacementSection, key);
    }
    // Right and Bottom are stored one past the edge, while QRect corners are inclusive. Left 10
    // and Right 110 give x from 10 to 109, a width of 100.
    window->setGeometry(QRect(QPoint(values[0], values[1]), QPoint(values[2] - 1, values[3] - 1)));
    const int state = values[4];
    // State 1 means minimized and 2 maximized, each applied only when RestorePlacement allows it.
    // Anything else restores the normal state.
    if (state == 1 && (restorePlacement_ & int(TRestoreKind::AllowMinimize)))
        window->setWindowState(Qt::WindowMinimized);
    else if (state == 2 && (restorePlacement_ & int(TRestoreKind::AllowMaximize)))
        window->setWindowState(Qt::WindowMaximized);
    else
        window->setWindowState(Qt::WindowNoState);
}

void TCustomSaveProps::savePlacement() {
    QWidget* window = ownerWindow();
    if (!window) return;
    const std::string name = ansiOf(window->objectName());
    // The normal geometry keeps the restored size while the window is minimized or maximized. When
    // it is not valid, the current geometry is saved instead.
    QRect normal = window->normalGeometry();
    if (!normal.isValid()) normal = window->geometry();
    const int state = window->isMinimized() ? 1 : window->isMaximized() ? 2 : 0;
    const int values[5] = {normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1,
                           state};
    for (int i = 0; i < 5; ++i)
        WriteInteger(kPlacementSection, name + kPlacementKeys[i], values[i]);
}

void TCustomSaveProps::LoadProps() {
    // A failing OnBeforeLoad does not stop the load.
    if (OnBeforeLoad) {
        try {
            OnBeforeLoad(*this);
        } catch (...) {
        }
    }
    BeginRead();
    // While loading_ is set, SaveProps and saveOnDestruction do nothing.
    loading_ = true;
    try {
        for (int i = 0; i < Props.count(); ++i)
            if (Props[i].isValid()) loadBinding(Props[i]);
        // The FindKeys sections are scanned only when a find handler is set.
        if (OnFindOrdValue || OnFindStrValue)
            for (const QString& section : std::as_const(FindKeys))
                FindValues(ansiOf(section));
        if (restorePlacement_ & int(TRestoreKind::Enabled)) loadPlacement();
        if (OnAfterLoad) OnAfterLoad(*this);
    } catch (...) {
        // The flag is reset and the read bracket closed before rethrowing, so the brackets stay
        // balanced.
        loading_ = false;
        EndRead();
        throw;
    }
    loading_ = false;
    EndRead();
}

void TCustomSaveProps::SaveProps() {
    if (loading_) return;
    BeginWrite();
    saving_ = true;
    try {
        for (int i = 0; i < Props.count(); ++i)
            if (Props[i].isValid()) saveBinding(Props[i]);
        if (restorePlacement_ & int(TRestoreKind::Enabled)) savePlacement();
        // saving_ is cleared before OnAfterSave, so writes made by the handler are checked for
        // duplicates.
        saving_ = false;
        if (OnAfterSave) OnAfterSave(*this);
    } catch (...) {
        saving_ = false;
        EndWrite();
        throw;
    }
    EndWrite();
}

// ------------------------------------------------------------------ TIniSaveProps

TIniSaveProps::TIniSaveProps(QObject* owner) : TCustomSaveProps(owner) {}

TIniSaveProps::~TIniSaveProps() {
    saveOnDestruction();
}

std::filesystem::path TIniSaveProps::fileName() const {
    if (!FileName.empty()) return FileName;
    // prog.exe becomes prog.ini; a path with no extension gets .ini appended.
    std::filesystem::path program = QCoreApplication::applicationFilePath().toStdString();
    return program.replace_extension(".ini");
}

void TIniSaveProps::BeginRead() {
    // The file name is set only while the store is not open, so nested brackets keep the same
    // file.
    if (!store_.isOpen()) store_.setFileName(fileName());
    store_.beginRead();
}

void TIniSaveProps::BeginWrite() {
    if (!store_.isOpen()) store_.setFileName(fileName());
    store_.beginWrite();
}

void TIniSaveProps::EndRead() {
    store_.endRead();
}

void TIniSaveProps::EndWrite() {
    store_.endWrite();
}

// Wraps a single read in its own bracket, so these primitives also work outside LoadProps.
template <class F> auto TIniSaveProps::reading(F read) {
    BeginRead();
    auto value = read(store_.ini());
    EndRead();
    return value;
}

bool TIniSaveProps::ValueExists(const std::string& section, const std::string& key) {
    return reading([&](const IniFile& ini) { return ini.valueExists(section, key); });
}

int TIniSaveProps::ReadInteger(const std::string& section, const std::string& key) {
    return reading([&](const IniFile& ini) { return ini.readInteger(section, key); });
}

std::string TIniSaveProps::ReadString(const std::string& section, const std::string& key) {
    return reading([&](const IniFile& ini) { return ini.readString(section, key); });
}

double TIniSaveProps::ReadFloat(const std::string& section, const std::string& key) {
    return reading([&](const IniFile& ini) { return ini.readFloat(section, key); });
}

void TIniSaveProps::WriteInteger(const std::string& section, const std::string& key, int value) {
    // Integers and floats are written as text through WriteString, so they get the same duplicate
    // check and bracket.
    WriteString(section, key, std::to_string(value));
}

void TIniSaveProps::WriteFloat(const std::string& section, const std::string& key, double value) {
    WriteString(section, key, formatIniFloat(value));
}

void TIniSaveProps::WriteString(const std::string& section, const std::string& key,
                                const std::string& value) {
    checkDuplicate(section, key);
    BeginWrite();
    store_.ini().writeString(section, key, value);
    EndWrite();
}

void TIniSaveProps::ReadObject(const std::string& section, const std::string& key, QObject* object,
                               const PropertyAccess& access) {
    QByteArrayList values;
    // Collects, in file order, every line of the section whose name starts with key, such as Font0
    // and Font1 for Font. If none is found, the property is left as it is.
    for (const auto& [name, value] : store_.ini().lines(section))
        if (name.starts_with(key)) values << QByteArray::fromStdString(value);
    if (!values.isEmpty()) access.set(object, QVariant::fromValue(values));
}

void TIniSaveProps::WriteObject(const std::string& section, const std::string& key,
                                const QObject* object, const PropertyAccess& access) {
    store_.ini(); // the store must be open
    const QByteArrayList lines = access.get(object).value<QByteArrayList>();
    // Line i is written under key followed by i (Font0, Font1, and so on), each through
    // WriteString.
    for (int i = 0; i < lines.size(); ++i)
        WriteString(section, key + std::to_string(i), lines[i].toStdString());
}

void TIniSaveProps::FindValues(const std::string& section) {
    bool Continue = true;
    for (const auto& [name, value] : store_.ini().lines(section)) {
        // Lines with an empty name or an empty value are skipped.
        if (name.empty() || value.empty()) continue;
        if (OnFindOrdValue) {
            // ASCII letters are lowercased and a leading 0x becomes $ before the integer parse, so
            // 0x1F is tried as $1f.
            std::string lower = value;
            for (char& c : lower)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if (lower.starts_with("0x")) lower.replace(0, 2, "$");
            if (const auto number = tryParseIniInteger(lower)) {
                OnFindOrdValue(*this, section, name, *number, Continue);
                if (!Continue) return;
                // A value parsed as an integer goes only to OnFindOrdValue, never also to
                // OnFindStrValue. Either handler can end the scan by setting Continue to false.
                continue;
            }
        }
        if (OnFindStrValue) {
            OnFindStrValue(*this, section, name, value, Continue);
            if (!Continue) return;
        }
    }
}

void TIniSaveProps::SaveProps() {
    if (loading()) return;
    // The outer bracket keeps the store open across the erasing and the save that follows.
    BeginWrite();
    try {
        for (int i = 0; i < Props.count(); ++i) {
            const TProp& p = Props[i];
            const std::string section = ansiOf(p.section());
            // A section holding an object binding is emptied whole, not just of that binding's
            // lines. An object saved with fewer lines than before then leaves none of its old
            // lines behind.
            if (p.isValid() && p.valueKind() == ValueKind::Object &&
                store_.ini().sectionExists(section))
                store_.ini().eraseLines(section);
        }
        TCustomSaveProps::SaveProps();
    } catch (...) {
        EndWrite();
        throw;
    }
    EndWrite();
}
