/*
 * Gives the version as text and as four comma-separated numbers.
 */
#pragma once
#define QUORVEX_VERSION_TEXT "1.0"
#define QUORVEX_VERSION_RC 1,0,0,0
