// SaveFailureNotice: whether the player has been told in this run that a save could not
// be written (the global save, a quick save, the save at close). They are told once, with
// the folder; the file that was there is kept.
#pragma once

struct SaveFailureNotice {
    bool told = false;
};
