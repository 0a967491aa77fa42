// Top-level windows.
#pragma once

#include "platform/Geometry.h"
#include "platform/String.h"

#include <functional>
#include <memory>

// A top-level window with a caption; its client area holds a centred text until real content
// arrives.
class TForm {
public:
  TForm();
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  void SetCaption(const String& caption);
  String Caption() const;
  void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const;
  void SetClientText(const String& text);
  void Show();
  void Close();
  bool Visible() const;
  // Called when the window is closed by the user or by Close.
  std::function<void()> OnClose;

private:
  struct Members;
  std::unique_ptr<Members> m;
};
