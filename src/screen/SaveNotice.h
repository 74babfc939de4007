#pragma once
// A small notice over every screen while the player's progress cannot be saved (a full disk, a
// read-only folder, a profile in use by another instance of the game).
class SaveNotice {
public:
    static constexpr const char* kName = "notice_not_saved";

    // Shows the notice on the running scene now if saving fails, and whenever saving stops or
    // starts working again.
    static void attach();
    // Something other than the profile (a match's replay) could not be saved: the same notice,
    // until the profile's store next reports that it saves.
    static void showNotSaved();
};
