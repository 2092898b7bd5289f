#pragma once
// cFullScreenView: the photo of a collection alone on a black full-screen window, as large as the
// screen allows. It steps through the collection's visible photos (arrow and Page keys, its
// "Previous" and "Next" buttons, which run what the Slideshow tab's buttons run) by making them
// active, so the photo last shown is the active one when Escape brings the main window back. Space
// starts and stops a slideshow that steps on by itself every SlideshowIntervalMs of the
// configuration and starts over after the last photo.
// Each photo is decoded at the screen's size rather than its own (a camera's 24 megapixels would
// keep the window waiting) and turned upright by its EXIF orientation here, once, as the active
// picture does. The view keeps no photo: it draws the collection's active photo whenever that
// changes, so photos removed meanwhile leave nothing dangling. Owned by the main window (Qt
// parent); the collection it shows must stay until Close. UI thread only.
#include <QImage>
#include <QWidget>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QTimer;
class cImage;
class cPhoto;
class cImageOwnerBase;

class cFullScreenView : public QWidget {
  Q_OBJECT

 public:
  explicit cFullScreenView(QWidget* mainWindow);
  ~cFullScreenView() override;

  // Shows the collection's active photo full screen, with the slideshow running when asked; false
  // (and nothing shown) when the collection has no active photo.
  bool Open(cImageOwnerBase& collection, bool slideshow);
  // Back to the main window; the collection's active photo is the one last shown.
  void Close();
  bool IsOpen() const { return collection_ != nullptr; }

  // Moves through the visible photos by `steps` (-1 previous, +1 next); stops at either end.
  void Step(int steps);
  // The slideshow's step: the next visible photo, after the last one the first again.
  void Advance();
  void SetSlideshow(bool running);
  bool SlideshowRunning() const;
  // Draws the collection's active photo when it is not the one on screen (a command outside the
  // view moved it); closes when there is none left.
  void Refresh();

  // The file on screen (empty when closed) and its picture, upright and no larger than the screen.
  const std::u16string& ShownFile() const { return shown_file_; }
  const QImage& Frame() const { return frame_; }
  // What the screen says instead of a picture that could not be read (empty otherwise).
  const QString& Failure() const { return failure_; }

 signals:
  void Closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Load(cImage* photo);
  void UpdateBar();
  void PlaceBar();
  // The screen's size in device pixels: the box each photo is decoded into.
  QSize ScreenPixels() const;

  cImageOwnerBase* collection_ = nullptr;
  // Decodes and turns the pictures: photo data of its own, no photo of any collection.
  std::unique_ptr<cPhoto> decoder_;
  QImage frame_;
  std::u16string shown_file_;
  QString failure_;
  QTimer* slideshow_ = nullptr;
  QWidget* bar_ = nullptr;
  QLabel* caption_ = nullptr;
  QPushButton* play_ = nullptr;
};
