// The mode's saved-game file in the current player's folder: written whole
// (the file layer replaces it atomically), read back all or nothing.
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/player/Profile.h"
#include "hostkit/log/Log.h"

namespace Vilo {

std::string Board::GetSavedGamePath(bool preReplay) {
    const std::wstring name = GetSavedGameName(preReplay);
    const Profile* profile = boardapp::CurrentProfile();
    if (name.empty() || profile == nullptr) return {};
    return Profile::DataPath(Profile::GetProfileDir(profile->mName) + "\\" + ToString(name));
}

bool Board::SaveGame(bool preReplay) {
    mInSaveLoad = true;
    const std::string path = GetSavedGamePath(preReplay);
    if (path.empty() || gApp == nullptr) {
        mInSaveLoad = false;
        return false;
    }
    Serialiser temporary;
    Serialiser& target = preReplay ? mPreReplayState : temporary;
    if (!preReplay && mInReplay && mPreReplayState.GetDataLen() > 0) {
        // A replay shows a move again on a rewound board: the game is the
        // one the replay started from, which it goes back to at its end.
        target = mPreReplayState;
    } else if (!SaveGame(target)) {
        // Busy: store the last consistent state, the one before the latest move.
        const Serialiser& snapshot = mMoveDataVector.empty() ? mPreMoveSnapshot : mMoveDataVector.back().mSnapshot;
        if (snapshot.GetDataLen() == 0) {
            mInSaveLoad = false;
            return false;
        }
        target = snapshot;
    }
    const bool written = gApp->WriteBufferToFile(path, &target);
    if (!written) hostkit::log::Write(hostkit::log::Stream::Err, "Saving the game to " + path + " failed");
    // The statistics the save committed are stored with the game, so a start
    // after the process ended finds the two agreeing.
    if (written) SavedGameWritten(target);
    if (Profile* profile = boardapp::CurrentProfile(); written && profile != nullptr) profile->WriteProfile();
    mInSaveLoad = false;
    return written;
}

bool Board::LoadGame() {
    bool preReplay = false;
    Profile* profile = boardapp::CurrentProfile();
    const int mode = gApp != nullptr ? gApp->mGameMode : 0;
    if (profile != nullptr && mode >= 0 && mode < Profile::kNumModes && profile->mReplayStates[mode] == 2) {
        profile->mReplayStates[mode] = 0;
        preReplay = true;
    }
    const std::string path = GetSavedGamePath(preReplay);
    if (path.empty() || gApp == nullptr) return false;
    Serialiser file;
    if (!gApp->FileExists(path) || !gApp->ReadBufferFromFile(path, &file)) return false;
    if (LoadGame(file, true)) return true;
    hostkit::log::Write(hostkit::log::Stream::Err, "Saved game " + path + " not loaded: " + file.GetReadError());
    return false;
}

bool Board::HasSavedGame() {
    const std::string path = GetSavedGamePath(false);
    return !path.empty() && gApp != nullptr && gApp->FileExists(path);
}

void Board::DeleteSavedGame() {
    const std::string path = GetSavedGamePath(false);
    if (!path.empty() && gApp != nullptr && gApp->FileExists(path)) gApp->EraseFile(path);
}

} // namespace Vilo
