#pragma once
// The nine arguments of a `scale` request, with defaults a test changes as it needs, and the call.

#include "AgentCall.h"

#include <juce_core/juce_core.h>

namespace mediatest {

struct ScaleArgs {
  juce::String spath;
  juce::String tpath;
  int index = 0;
  int width = 64;
  int height = 64;
  int bcolor = -1;
  int orn = 0;
  int mtype = 1;
  int ftype = 1;

  juce::var toVar() const
  {
    juce::DynamicObject::Ptr args = new juce::DynamicObject();
    args->setProperty("spath", spath);
    args->setProperty("tpath", tpath);
    args->setProperty("index", index);
    args->setProperty("width", width);
    args->setProperty("height", height);
    args->setProperty("bcolor", bcolor);
    args->setProperty("orn", orn);
    args->setProperty("mtype", mtype);
    args->setProperty("ftype", ftype);
    return juce::var(args.get());
  }
};

inline Reply scale(const ScaleArgs& args)
{
  return callCommand("scale", args.toVar());
}

}  // namespace mediatest
