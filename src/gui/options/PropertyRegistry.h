#pragma once

#include <QByteArrayList>
#include <QString>
#include <QVariant>

#include <functional>

class QObject;
struct QMetaObject;

// What kind of value a property holds, as the property store keeps it: ordinal values as
// integers (booleans 0 or 1), strings as CP932 text, floating values, objects as lines of
// text; None is never stored.
enum class ValueKind { None, Ordinal, String, Float, Object };

// Properties of components by name: typed getters and setters registered per class, found by
// walking up the component's class chain. The values travel as QVariant: int for ordinal,
// QByteArray (CP932) for string, double for float, QByteArrayList for object.
struct PropertyAccess {
    ValueKind kind = ValueKind::None;
    std::function<QVariant(const QObject*)> get;
    std::function<void(QObject*, const QVariant&)> set;
};

namespace PropertyRegistry {

// Registers `name` for objects of `cls` and its subclasses.
void add(const QMetaObject& cls, const QString& name, PropertyAccess access);
// The property `name` of `object`: a registered one, else a Qt property of that name of a
// storable type; nullptr when there is none.
const PropertyAccess* find(const QObject* object, const QString& name);

} // namespace PropertyRegistry
