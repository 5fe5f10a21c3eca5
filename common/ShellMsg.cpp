#include "ShellMsg.h"

namespace quorvex {

UINT ShellMessage = 0;

void InitShellMsg() { ShellMessage = RegisterWindowMessageA(ShellMessageName); }

} // namespace quorvex
