// Numbers of the program's string table.
#pragma once
#define SSplashVersion 4000
#define SFileTypeSuffix 1296
