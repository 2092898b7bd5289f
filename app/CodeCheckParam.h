#pragma once
// The argument of the code-check pass: the objects a module may inspect to check its wiring.
// The base answers none for everything but the root visible object.
class cMessageTarget;

class cCodeCheckParam {
 public:
  explicit cCodeCheckParam(cMessageTarget* root) : root_(root) {}
  virtual ~cCodeCheckParam() = default;
  virtual cMessageTarget* RootVisible() const { return root_; }
  virtual void* DirectoryLoader() const { return nullptr; }
  virtual void* TagGrid() const { return nullptr; }

 private:
  cMessageTarget* root_;
};
