// tq_generic_files.h
//
// The scratch file WS_TEMPFILE that documents move through between editors,
// stores and fields: moving on to a fresh name, and deleting it with the
// patience a file still held by a viewer or a virus scanner needs. The path,
// file and folder helpers themselves are platform/sys (paths.h, files.h,
// folders.h).
#pragma once

namespace zeruzi {

// When the name of WS_TEMPFILE begins "TQTempFile", the number between that and
// the last four characters (empty or not a number counts as 0) is increased and
// WS_TEMPFILE becomes folder + "TQTempFile" + number + ".txt". Other names stay.
void NextTempFileName();

// Deletes WS_TEMPFILE when it exists. A file that will not go is tried again
// after 20, 200, 600 and 2,000 ms (pending events handled while waiting); after
// the last failure later work moves on to the next scratch name.
void DeleteTempFile();

}  // namespace zeruzi
