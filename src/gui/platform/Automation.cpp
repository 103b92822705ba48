/*
 * Accessors of AutoValue return the alternative held, or throw AutomationError when the variant
 * holds another type.
 */
#include "gui/platform/Automation.h"

AutoRef AutoValue::object() const {
    // A held but null object counts as missing.
    if (const AutoRef* o = std::get_if<AutoRef>(this); o && *o) return *o;
    throw AutomationError("automation: an object was expected");
}

int AutoValue::number() const {
    if (const int* n = std::get_if<int>(this)) return *n;
    throw AutomationError("automation: a number was expected");
}

QString AutoValue::text() const {
    if (const QString* t = std::get_if<QString>(this)) return *t;
    throw AutomationError("automation: a text was expected");
}
