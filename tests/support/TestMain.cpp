// The main of every test program: the application object exists first, as
// in the shell itself.
#include <gtest/gtest.h>

#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    vcl::InitApplication("Quorvex Test");
    vcl::RegisterStdControls();
    vcl::RegisterExtControls();
    // Tests see exceptions through their own handlers, never a message box.
    vcl::Application->ExceptionBeep = false;
    int rc = RUN_ALL_TESTS();
    vcl::DoneApplication();
    return rc;
}
