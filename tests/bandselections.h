#pragma once

// Band selections for the Qt tests: the plain ones (core/bandselections.h) as Qt Test shows
// and passes them.

#include "core/bandselections.h"

#include <QMetaType>
#include <QString>

Q_DECLARE_METATYPE(TBandSelection)

namespace bands {

inline QString text(const TBandSelection &s)
{
    return QString::fromStdString(selectionText(s));
}

} // namespace bands
