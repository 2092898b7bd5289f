#pragma once
// cPaintSurface: a widget whose painting is done by a visible object of the visual layer (shapes,
// images, the narrative editor's text surface). During paintEvent the painter is lent to the
// object's platform object, so its DrawText works, and the paint function runs. Owned by its Qt
// parent. UI thread only.
#include <QWidget>
#include <functional>

class QPainter;

class cPaintSurface : public QWidget {
 public:
  explicit cPaintSurface(QWidget* parent = nullptr) : QWidget(parent) {}
  // `paint` draws the surface; the painter is valid only during the call.
  void SetPainter(std::function<void(QPainter&)> paint) { paint_ = std::move(paint); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void(QPainter&)> paint_;
};
