#pragma once
// Confinement of a process that reads untrusted files: it may go on reading files and using the
// descriptors it holds, but may not change the file system, start a program or reach the network.

namespace brevlan {

// From now on this process and its threads cannot open a file for writing, create, truncate,
// rename, link or remove one, change a file's owner, mode or times, start a program, open a socket
// or reach into another process's memory; such calls fail with EPERM. False when the confinement
// could not be set (the process then runs unconfined).
bool confineToReading();

}  // namespace brevlan
