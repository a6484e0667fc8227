#pragma once
// The program's start-up hooks (CZR_Application::SetHooks). Until the main window is built they
// show the splash screen, then a plain main window titled "Nubovant", and run the message loop.

bool CZR_NuboAppInit(const char16_t* commandLine);
void CZR_NuboAppRun(const char16_t* commandLine);
void CZR_NuboAppExit();
