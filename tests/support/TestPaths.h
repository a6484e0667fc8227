#pragma once

// Where a test program finds its data, itself and the cutter plug-ins the tests build. The folders are
// written into one small generated file per program at configure time, not into every test file, so a
// compiled test file carries no folder name and its compiled form is shared by every checkout.
const char* NuboTestDataDir();
const char* NuboTestBinary();
const char* NuboTestCutPlugin();
const char* NuboTestCutPluginIncomplete();

#define NUBO_TEST_DATA_DIR NuboTestDataDir()
#define NUBO_TEST_BINARY NuboTestBinary()
#define NUBO_TEST_CUT_PLUGIN NuboTestCutPlugin()
#define NUBO_TEST_CUT_PLUGIN_INCOMPLETE NuboTestCutPluginIncomplete()
