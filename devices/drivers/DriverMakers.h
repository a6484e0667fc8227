#pragma once
// The brands sit below the drivers and ask for a driver by their kind; start-up installs here the
// maker of every driver the program has, before any cut.

// Installs the makers of the drivers built so far; a brand kind without one gives no driver.
void InstallDriverMakers();
