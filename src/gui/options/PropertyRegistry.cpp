/*
 * Maps a component and a property name to a typed getter and setter for the property store. A
 * lookup first walks the component's class chain through a table of hand-written bindings: checked
 * state, spin position, line text, position and font. If none matches, it falls back to a Qt meta
 * property of a storable type, whose wrapper is built once and cached per class and name. The
 * wrappers convert widget values to the stored forms: ints for ordinals, byte strings for text and
 * a list of byte lines for objects.
 */
#include "gui/options/PropertyRegistry.h"

#include "gui/platform/AnsiText.h"

#include <QAbstractButton>
#include <QAction>
#include <QHash>
#include <QLineEdit>
#include <QMetaProperty>
#include <QSpinBox>
#include <QWidget>

#include <map>
#include <memory>

namespace {

using Table = std::map<std::pair<const QMetaObject*, QString>, PropertyAccess>;

// Text as the bytes toAnsi gives; when it gives none, the result is an empty byte array, so such
// text is stored empty.
QByteArray bytesOf(const QString& text) {
    const auto bytes = toAnsi(text);
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
}

QString textOf(const QVariant& value) {
    return toQString(value.toByteArray().toStdString());
}

template <class T>
void addTyped(Table& table, const char* name, ValueKind kind, std::function<QVariant(const T*)> get,
              std::function<void(T*, const QVariant&)> set) {
    // The key is T's own meta object, so the static casts hold: find returns this entry only for
    // objects whose class chain contains T.
    table[{&T::staticMetaObject, QString::fromLatin1(name)}] =
        PropertyAccess{kind, [get](const QObject* o) { return get(static_cast<const T*>(o)); },
                       [set](QObject* o, const QVariant& v) { set(static_cast<T*>(o), v); }};
}

// The properties the program's windows bind, under the names kept in the files.
Table& table() {
    // Built once, on first use. Checked getters return 0 or 1, and their setters treat any nonzero
    // value as checked.
    static Table t = [] {
        Table t;
        addTyped<QAbstractButton>(
            t, "Checked", ValueKind::Ordinal,
            [](const QAbstractButton* b) { return QVariant(int(b->isChecked())); },
            [](QAbstractButton* b, const QVariant& v) { b->setChecked(v.toInt() != 0); });
        addTyped<QAction>(
            t, "Checked", ValueKind::Ordinal,
            [](const QAction* a) { return QVariant(int(a->isChecked())); },
            [](QAction* a, const QVariant& v) { a->setChecked(v.toInt() != 0); });
        addTyped<QSpinBox>(
            t, "Position", ValueKind::Ordinal,
            [](const QSpinBox* s) { return QVariant(s->value()); },
            [](QSpinBox* s, const QVariant& v) { s->setValue(v.toInt()); });
        addTyped<QLineEdit>(
            t, "Text", ValueKind::String,
            [](const QLineEdit* e) { return QVariant(bytesOf(e->text())); },
            [](QLineEdit* e, const QVariant& v) { e->setText(textOf(v)); });
        addTyped<QWidget>(
            t, "Top", ValueKind::Ordinal, [](const QWidget* w) { return QVariant(w->y()); },
            [](QWidget* w, const QVariant& v) { w->move(w->x(), v.toInt()); });
        addTyped<QWidget>(
            t, "Left", ValueKind::Ordinal, [](const QWidget* w) { return QVariant(w->x()); },
            [](QWidget* w, const QVariant& v) { w->move(v.toInt(), w->y()); });
        // An object-valued property: the font, as one line of Qt's own font description.
        addTyped<QWidget>(
            t, "Font", ValueKind::Object,
            [](const QWidget* w) {
                return QVariant::fromValue(QByteArrayList{w->font().toString().toUtf8()});
            },
            [](QWidget* w, const QVariant& v) {
                // The lines are joined with no separator. An empty list, or a description that
                // fromString rejects, leaves the font unchanged.
                const QByteArrayList lines = v.value<QByteArrayList>();
                QFont font = w->font();
                if (!lines.isEmpty() && font.fromString(QString::fromUtf8(lines.join())))
                    w->setFont(font);
            });
        return t;
    }();
    return t;
}

// Any type not listed here, 64-bit integers included, gives None, and such a property is not
// offered.
ValueKind kindOfType(int type) {
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::QChar:
        return ValueKind::Ordinal;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Float;
    case QMetaType::QString:
        return ValueKind::String;
    default:
        return ValueKind::None;
    }
}

// A Qt property of a storable type, made accessible like a registered one.
const PropertyAccess* fromMetaProperty(const QObject* object, const QString& name) {
    // A name with no storable, writable property is cached as a null entry, so later lookups
    // return nullptr without searching the meta object again.
    static QHash<QPair<const QMetaObject*, QString>, std::shared_ptr<PropertyAccess>> cache;
    const QMetaObject* meta = object->metaObject();
    const auto key = qMakePair(meta, name);
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return it->get();
    std::shared_ptr<PropertyAccess> access;
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index >= 0) {
        const QMetaProperty property = meta->property(index);
        // Enum properties are kept as their integer value, whatever their type id.
        ValueKind kind =
            property.isEnumType() ? ValueKind::Ordinal : kindOfType(property.metaType().id());
        if (kind != ValueKind::None && property.isWritable()) {
            access = std::make_shared<PropertyAccess>();
            access->kind = kind;
            access->get = [property, kind](const QObject* o) {
                const QVariant v = property.read(o);
                // Strings become stored bytes and ordinals become ints, so a bool reads as 0 or 1.
                // Float values pass through unchanged.
                return kind == ValueKind::String    ? QVariant(bytesOf(v.toString()))
                       : kind == ValueKind::Ordinal ? QVariant(v.toInt())
                                                    : v;
            };
            access->set = [property, kind](QObject* o, const QVariant& v) {
                property.write(o, kind == ValueKind::String ? QVariant(textOf(v)) : v);
            };
        }
    }
    cache.insert(key, access);
    return access.get();
}

} // namespace

namespace PropertyRegistry {

void add(const QMetaObject& cls, const QString& name, PropertyAccess access) {
    // Replaces any entry with the same class and name. The table is searched before the
    // meta-property cache, so a later add takes effect even for a name already looked up.
    table()[{&cls, name}] = std::move(access);
}

const PropertyAccess* find(const QObject* object, const QString& name) {
    if (!object || name.isEmpty()) return nullptr;
    const Table& t = table();
    // Searches the most derived class first, so a subclass entry wins over its base. For example,
    // a QCheckBox finds the QAbstractButton entry for Checked.
    for (const QMetaObject* cls = object->metaObject(); cls; cls = cls->superClass())
        if (const auto it = t.find({cls, name}); it != t.end()) return &it->second;
    return fromMetaProperty(object, name);
}

} // namespace PropertyRegistry
