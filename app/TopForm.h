#pragma once
// cTopForm: the main window. It builds the form (menus, tabs, picture area, status bar) with the
// object names the handlers and tests use, runs the start-up passes, owns the objects it creates
// and deletes them in a fixed order, and runs the shutdown pass exactly once whether the window is
// closed or Exit is chosen. UI thread only.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "foundation/BaseDefs.h"
#include "foundation/StopRequest.h"

class QAction;
class QMenu;
class QTabWidget;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QWidget;
class cClassRoot;
class cMessageBoxTarget;
class cImageWindowGrid;
class cActiveImage;
class cImageScroller;
class cControlTreeBase;
class cImage;
class cImageOwnerBase;
class cDirectoryLoadView;
class cSearchDialog;
class cSelectGpsMap;
class cCoordinate;
class cControlGrid;
class cTagGrid;
class cAppViews;
class cTagGridPhotoRows;
class cFullScreenView;
class cGridReplaceJpg;
class cSearchReplaceDialog;
class cAdventureQuest;
class cQuestTab;
class cAppAlbum;
class cFormMaxSize;
class cAbout;
class cEmailForm;

class cTopForm : public QMainWindow {
  Q_OBJECT

 public:
  // The smallest window: the Ctrl+Alt+S preset (654 x 488) still fits, and the grid keeps rows.
  static constexpr int kMinimumWidth = 640;
  static constexpr int kMinimumHeight = 480;
  // Long work shows its Cancel button once it has run this long.
  static constexpr int kCancelDelayMs = 300;

  explicit cTopForm(QWidget* parent = nullptr);
  ~cTopForm() override;

  // How many times the first-activation logic ran (it runs once).
  int ActivationCount() const { return activation_count_; }
  bool ShutdownDone() const { return shutdown_done_; }

  // Runs the save questions (unless a close already settled them) and DoneAll, once per run.
  void ShutDown();
  // The save questions before a close or Exit: false when the user chose to keep the window open
  // (a cancelled question, or a failed save not given up).
  bool MayClose();
  // Ends the program without the save questions: for the documentation's screenshots, which open
  // photos (an unsaved project) but never change them.
  void QuitWithoutQuestions();

  // Long work (a directory load or sieve, a load of pictures, saving every changed photo) lets
  // window events through. While it runs no second one starts, Escape and the status bar's
  // "Cancel" stop it at its next photo keeping what is done, and a close or Exit stops it and
  // follows once it has ended.
  bool LongWorkRunning() const { return long_work_; }
  void StopLongWork();

  // What the program shows first (called once, before the event loop): the files and folders
  // given on its command line; without any, the folder of the last run, or at the very first
  // start a hint in the empty panes (TopFormStart.cpp).
  void OpenAtStart(const QStringList& paths);
  // Files and folders given on the command line or dropped on the window: albums and bundles load
  // as "Load Album" does, JPEG files join the main collection (Select tab), a folder opens in the
  // Directories tab. Paths are the system's.
  void OpenPaths(const QStringList& paths);
  // The hints over the empty preview and thumbnail panes show while there is nothing to see.
  void UpdateStartHints();

  // The main photo collection (the thumbnails of the Select tab) and the active picture.
  cImageWindowGrid* Collection() const { return collection_.get(); }
  cActiveImage* ActivePicture() const;
  // The controller: the active picture, the EXIF tree, the status line and the notifications
  // between the views.
  cAppViews* Views() const { return views_.get(); }
  // The directory loader of the Directories tab (tree, preview, sieve) and the Sieve dialog.
  cDirectoryLoadView* DirectoryLoader() const { return loader_.get(); }
  cSearchDialog* SearchDialog() const { return search_dialog_; }
  // The tag grid of the Tags tab: one row per photo of the main collection.
  cTagGrid* TagGrid() const { return tags_.get(); }
  // "Replace/Find" of the Tags menu: the find-and-replace engine over the grid's selected cells
  // and its "Search/Replace" dialog, made on first use (nullptr before) and shown beside the
  // window; both live until the window goes, closing the dialog only hides it.
  void ReplaceFind();
  cSearchReplaceDialog* ReplaceDialog() const { return replace_dialog_; }
  cGridReplaceJpg* ReplaceEngine() const { return replace_engine_.get(); }
  // The collection the Select menu acts on: the directory preview while the Directories tab is
  // shown, else the main collection.
  cImageOwnerBase* SelectionTarget() const;
  // Brings the unsaved marks in step: each tile's orange edge, and "*" in the window title while
  // any photo has changes not yet saved. Runs on a short timer and after every save command.
  void RefreshUnsaved();
  // The full-screen view of a photo (hidden until opened); owned by the window (Qt parent).
  cFullScreenView* FullScreenView() const { return full_screen_; }
  // Shows the active photo of `collection` full screen, with the slideshow running when asked.
  void OpenFullScreen(cImageOwnerBase* collection, bool slideshow);
  // The adventure quest of the Quest tab, saved with the album (its own changed flag says whether
  // it needs saving); the window owns it for its whole life. QuestTab() is the tab's binding,
  // which follows tasks read into the quest by itself.
  cAdventureQuest& Quest() const { return *quest_; }
  cQuestTab* QuestTab() const { return quest_tab_.get(); }
  // The album commands of the File menu and the album path (TopFormAlbum.cpp).
  cAppAlbum* Album() const { return album_.get(); }
  cFormMaxSize* MaxSizeDialog() const { return max_size_dialog_; }
  // An album or a bundle (internal path) loaded as "Load Album" does, on the Select tab, as long
  // work.
  void LoadAlbumInWindow(const std::u16string& path);
  // "About" of the Help menu and "About Glimmerbox" of the application menu: the About box, made
  // on first use (nullptr before) and kept by the window.
  void ShowAbout();
  cAbout* AboutBox() const { return about_; }
  // "Online Help": the configured online help address, else the README shipped with the program,
  // handed to the desktop (never to a shell). 0 when the desktop took it; otherwise the user was
  // told why nothing opened and the answer is the failure.
  i32 OnlineHelp();
  // "Help by Email": a new "Help by Email" form about the photo the picture shows; the status line
  // follows the send. Answers the form's result (0 sent, 8 cancelled). EmailForm() is the form
  // while it is open (tests drive it), else nullptr.
  i32 HelpByEmail();
  cEmailForm* EmailForm() const { return email_form_; }

 public slots:
  void ExitClick();
  void TabControlOnChangeEvent(int index);
  void EditPictureTabsChange(int index);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  // A resize of "LayoutTop" of more than 25 pixels gives "ExifLayout" half its width and
  // "PhotoDataLayout" 40 % of its height.
  void LayoutTopResized();
  void BuildLayout();
  void FormActivate();
  QMenu* AddMenu(const char* objectName, const QString& title);
  QAction* AddItem(QMenu* menu, const char* objectName, const QString& text, bool available);
  QWidget* BuildDirectoriesTab();
  QWidget* BuildSelectTab();
  QWidget* BuildTagsTab();
  QWidget* BuildSlideshowTab();
  QWidget* BuildQuestTab();
  QWidget* BuildPopupAddCategory();
  // The quest, its tab's binding, and the Quest menu and buttons wired to it.
  void BuildQuestViews();
  // The album controller and the File menu's album items; after the controller (the map is its).
  void BuildAlbumViews();
  // "Save Project Bundle" as long work: the reductions show their progress and can be cancelled.
  void SaveBundle();
  // The photo collection and the commands that reach it and the active picture
  // (TopFormPhotos.cpp); DeletePhotoViews takes them down.
  void BuildPhotoViews();
  void WirePhotoCommands();
  // "Saved N photos" (and how many could not be) in the status bar for a few seconds.
  void TellSaved(i32 saved, i32 failed);
  void DeletePhotoViews();
  // F11, the Slideshow tab's "Full Screen" and "Slideshow", and a double click on a thumbnail or
  // the active picture open the full-screen view (TopFormPhotos.cpp).
  void WireFullScreen();
  // The collection whose photo a double click on `watched` at `at` opens (a double-clicked tile's
  // photo becomes its active one), or nullptr.
  cImageOwnerBase* DoubleClickedCollection(QObject* watched, const QPoint& at);
  // The Directories tab: the branch tree, the preview and the loader, the Directories menu, the
  // tree's popup, "Load Directory" and the Select menu's target (TopFormDirectories.cpp).
  void BuildDirectoryViews();
  void WireDirectoryCommands();
  void WireSelectTarget();
  void DeleteDirectoryViews();
  // Runs a loader command unless one is already running (a long scan or sieve lets window events
  // through, and a second command must not start inside it).
  template <typename Fn>
  void RunLoaderCommand(Fn&& fn);
  // Around every piece of long work: BeginLongWork answers false while one is running.
  bool BeginLongWork();
  void EndLongWork();
  void ChooseDirectory();
  // Reads the tree again keeping its marks, as a loader command: the rescan and the preview it
  // fills let window events through.
  void RescanDirectories();
  void SieveDirectories();
  // "Sieve" of the Select menu: the main collection's photos that match become selected, and
  // the first match becomes the active photo.
  void SieveCollection();
  void LoadIntoCollection(bool selectedOnly);
  // The Tags tab: the tag grid over "EditGroupGrid", the Tags menu, the scale slider and the
  // "Name of New Category" popup (TopFormTags.cpp). The main collection keeps its photos in the
  // grid's rows; SyncTagRows brings the rows' look (zoom, hidden, selected) in step after the
  // collection changed.
  void BuildTagViews();
  void WireTagCommands();
  void DeleteTagViews();
  void SyncTagRows();
  // A click on a grid cell: a photo row makes its photo active; a header sorts by its column.
  void TagCellClicked(int column, int row, u32 shift);
  // Up and Down in the grid (not while a cell is edited) move to the previous or next shown row and
  // make its photo active; true when the key was used.
  bool TagGridKey(int key, Qt::KeyboardModifiers modifiers);
  // "Add Custom Tag" with the name typed into the popup.
  void AddCustomTag(const QString& name);
  // After photos joined the main collection: the thumbnail slider back to its start (tiles 120
  // high), the grid zoom to 40, and a memory report in the log.
  void ResetSizeBars();
  // The Maps menu, "Create Map Markers" of the Select and Tags menus, and the location dialog of
  // the sieve (TopFormMaps.cpp). Runs once the controller exists: the map is its.
  void WireMapCommands();
  // "GPS Position" of the Sieve dialog: the location dialog over the main map's place and kind;
  // true with the chosen centre and radius, false when cancelled.
  bool ChooseSieveLocation(cCoordinate& centre, double& radiusMiles);

  std::unique_ptr<cMessageBoxTarget> root_visible_;
  std::unique_ptr<cImageWindowGrid> collection_;
  std::unique_ptr<cControlGrid> tag_control_;
  std::unique_ptr<cTagGrid> tags_;
  std::unique_ptr<cTagGridPhotoRows> tag_rows_;
  std::unique_ptr<cGridReplaceJpg> replace_engine_;  // attached to tags_, goes before it
  cSearchReplaceDialog* replace_dialog_ = nullptr;   // owned by the window (Qt parent)
  i32 zoomed_row_count_ = -1;
  int sort_column_ = -1;
  bool sort_ascending_ = true;
  std::unique_ptr<cControlTreeBase> directory_tree_;
  std::unique_ptr<cDirectoryLoadView> loader_;
  cSearchDialog* search_dialog_ = nullptr;    // owned by the window (Qt parent)
  cSelectGpsMap* location_dialog_ = nullptr;  // owned by the window (Qt parent), made on first use
  cFullScreenView* full_screen_ = nullptr;    // owned by the window (Qt parent)
  std::unique_ptr<cAdventureQuest> quest_;
  std::unique_ptr<cQuestTab> quest_tab_;     // goes before quest_
  std::unique_ptr<cAppViews> views_;         // made last, deleted first
  std::unique_ptr<cAppAlbum> album_;         // goes before views_ (it uses the map)
  cFormMaxSize* max_size_dialog_ = nullptr;  // owned by the window (Qt parent)
  cEmailForm* email_form_ = nullptr;         // the open "Help by Email" form (Qt child), else nullptr
  cAbout* about_ = nullptr;                  // owned by the window (Qt parent), made on first use
  bool long_work_ = false;
  cStopRequest stop_;
  QPushButton* cancel_button_ = nullptr;
  QLabel* directories_hint_ = nullptr;  // owned by the window (Qt parents)
  QLabel* select_hint_ = nullptr;
  // Builds the two hints over the empty panes.
  void BuildStartHints();
  // Loads the folder (system path) into the Directories tab, as "Choose" does.
  void OpenFolder(const QString& folder);
  QObject* escape_filter_ = nullptr;  // owned by the window (Qt parent)
  bool close_confirmed_ = false;      // the save questions were answered for a close
  bool close_pending_ = false;        // a close or Exit that came while the loader was busy
  QTabWidget* tab_control_ = nullptr;
  QTabWidget* picture_tabs_ = nullptr;
  QMenu* menu_select_ = nullptr;
  QMenu* menu_tags_ = nullptr;
  QMenu* menu_maps_ = nullptr;
  QMenu* menu_directories_ = nullptr;
  QMenu* menu_quest_ = nullptr;
  QWidget* layout_top_ = nullptr;
  double last_width_ = 0;
  double last_height_ = 0;
  int activation_count_ = 0;
  bool shutdown_done_ = false;
  int held_key_ = 0;
};

// The main window while it exists (set at the start of construction).
cTopForm* TopForm();
