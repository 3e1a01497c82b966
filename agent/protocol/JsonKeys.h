#pragma once
// The fixed member names of the agent's requests and replies, each built once on first use.

#include <juce_core/juce_core.h>

// One group of keys per line, as written.
// clang-format off
#define BREVLAN_JSON_KEYS(X)                                                                   \
  X(name) X(args) X(res) X(err)                                                                \
  X(uuid) X(osname) X(ostype) X(osbits) X(mybits) X(displayLanguage) X(logonName)             \
  X(userFullName) X(folders) X(userIsRoot) X(ifaces)                                           \
  X(appData) X(cache) X(sharedPublic) X(temp) X(applications) X(logs) X(image) X(audio)        \
  X(video) X(path)                                                                             \
  X(fpath) X(fmode) X(mtype) X(ftype) X(flink) X(fname) X(fextn) X(fsize) X(ctime) X(mtime)    \
  X(fhidn)                                                                                     \
  X(bpp) X(clr) X(orn) X(idxclr) X(width) X(height) X(index) X(count)                          \
  X(spath) X(tpath) X(bcolor)
// clang-format on

namespace brevlan {

struct JsonKeys {
#define BREVLAN_DECLARE_KEY(key) static const juce::Identifier& key();
  BREVLAN_JSON_KEYS(BREVLAN_DECLARE_KEY)
#undef BREVLAN_DECLARE_KEY
};

}  // namespace brevlan
