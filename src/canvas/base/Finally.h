// Runs a callable when the scope is left, on every way out (return or exception).
#pragma once

template <class F>
struct TFinally {
  F f;
  ~TFinally() { f(); }
};
template <class F>
TFinally(F) -> TFinally<F>;
