#pragma once
// The decode worker's own side: how it gets ready, and how it serves one job (the agent's side is
// BoundedDecode.h, the messages between the two DecodeMessages.h).

#include "isolation/WorkerProcess.h"
#include "platform/FileDescriptor.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace brevlan {

// Gets the worker ready before its first job: it confines itself to decoding (Confinement.h), able
// to open files by path only for reading and only in the system's folders that the libraries read
// (fonts, the PDF library's data, character-set modules), and holds its life's processor time. A
// worker that cannot confine itself does no work: the failure says why.
juce::Result prepareDecodeWorker();

// Serves one job, reading the files handed with it and opening none of the user's: the reply
// (DecodeMessages.h).
std::string serveDecodeJob(const std::string& job, std::vector<FileDescriptor>& files);

// The role the agent's decode worker plays.
const WorkerRole& decodeWorkerRole();

}  // namespace brevlan
