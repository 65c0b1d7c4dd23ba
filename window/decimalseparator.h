#pragma once

#include <string>

// The decimal separator of the user's number settings, as UTF-8, read afresh on every call so
// that a change of the settings is seen; "." when they give none. Plain C++, for every front
// end; each platform has its own implementation.
std::string systemDecimalSeparator();
