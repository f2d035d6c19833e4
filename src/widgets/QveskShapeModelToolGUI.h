#pragma once

#include "organs/ShapeModelTool.h"
#include "platform/qt/QveskToolGUI.h"

class QToolButton;
class QveskDownloadDialog;

/// The panel of all organ tools: Start and Abort, and the offer to download a model whose files are missing.
///
/// A run goes on inside one of the panel's slots. If it fails, the panel logs the reason, sends it as the tool's
/// `ErrorMessage`, and deactivates the tool.
class QveskShapeModelToolGUI : public QveskToolGUI
{
  Q_OBJECT

public:
  VESK_CLASS(QveskShapeModelToolGUI, QveskToolGUI);
  VESK_NEW();

  ~QveskShapeModelToolGUI() override;

  virtual void OnSegmentationFinished();

public slots:
  void OnNewToolAssociated(vesk::Tool* tool);
  void OnPlacementByHand();
  void OnAutomaticToolActivated();
  void OnLoadFromExternSource();

  /// Returns when the run is over.
  void RunSegmentation();

  /// Aborts the run, which then stores what it has.
  void StopSegmentation();

  void OnDownloadFinished();
  void OnDownloadCanceled();

signals:
  /// A download has brought the tool's model, which it is about to load. What was said of the missing files is over.
  void ModelDownloaded();

protected:
  QveskShapeModelToolGUI();

  void DownloadShapeModelFiles();
  void AddToolMessageObservers();
  void RemoveToolMessageObservers();

private:
  QToolButton* AddButton(const char* text, const char* icon);
  void SetButtonsVisible(bool visible);

  /// For an operation of the tool in which a run may take place.
  void CallTool(void (vesk::ShapeModelTool::*operation)());

  vesk::ShapeModelTool::Pointer m_ShapeModelTool;
  QToolButton* m_StartButton;
  QToolButton* m_AbortButton;
  QveskDownloadDialog* m_DownloadDialog = nullptr;
  bool m_ActivatingAfterDownload = false;
};

/// Registered when the library is loaded.
using QveskShapeModelToolGUIFactory = QveskToolGUIFactoryFor<QveskShapeModelToolGUI, "QveskShapeModelToolGUI">;
