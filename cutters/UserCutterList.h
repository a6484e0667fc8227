#pragma once
// The user's cutter list (the catalogue's group without the built-in flag) keeps its members in
// the preferences' settings key ("total_cutters", "cutter%d_company", "cutter%d_model",
// "cutter_current"); the preferences read and write it while they load and save. The catalogue
// that owns the list installs its access here; until it does every call fails, reads nothing and
// writes (or deletes) nothing.

class CZR_RegistryKey;

class UserCutterListAccess {
public:
    virtual ~UserCutterListAccess() = default;
    // Reads the list from the open key; false when nothing could be read.
    virtual bool ReadUserList(CZR_RegistryKey& key) = 0;
    // Each member writes its per-model settings, then the list is written into the open key.
    virtual bool WriteUserList(CZR_RegistryKey& key) = 0;
};

// The access in use; never null.
UserCutterListAccess& GetUserCutterListAccess();
// Installs the catalogue's access (not owned; it must outlive its use); null restores the one
// that fails.
void InstallUserCutterListAccess(UserCutterListAccess* access);
