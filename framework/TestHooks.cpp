#include "framework/TestHooks.h"

namespace vcl {

TTestHooks TestHooks;

} // namespace vcl
