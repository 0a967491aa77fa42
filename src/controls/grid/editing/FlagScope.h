// A flag set for the life of a scope, put back also when an exception passes.
#pragma once

#include <utility>

class TFlagScope {
public:
  TFlagScope(bool& Flag, bool Value) : FFlag(Flag), FOld(std::exchange(Flag, Value)) {}
  ~TFlagScope() { FFlag = FOld; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
  bool FOld;
};
