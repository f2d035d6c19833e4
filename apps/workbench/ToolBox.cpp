#include "apps/workbench/ToolBox.h"

#include "platform/interaction/ToolManager.h"
#include "tools/PlaceSphereTool.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <numeric>

namespace vesk
{
namespace
{

struct ToolGroup
{
  std::string_view name; ///< as `Tool::GetGroup` gives it
  const char* heading;
  const char* instructions;
};

/// In the order of the box. Neighbours with one heading share it.
constexpr ToolGroup kGroups[] = {
  {"organ_segmentation", "Organs",
   "The liver is found by itself. Any other organ: hold Ctrl and drag its model into place (left button moves, middle "
   "turns, right scales), then press Start."},
  {"tumor_segmentation", "Lesions", "Draw around the lesion, in the slice where it is largest."},
  {"correction", "Lesions", "Draw strokes where the working lesion is wrong, or drag a face of its box."},
  {"lymphnode_volumetry", "Lesions", "Drag the outline of the working mask in a slice."},
  {"default", "Lesions",
   "Press in a region of a slice to paint it into the working mask. Drag up to go farther, and right to pass stronger "
   "edges. Ctrl erases."},
  {"liverediting", "Liver planning",
   "Drag the outline in a slice; the wheel sets how much follows. Switch the tool off to get the corrected mask."},
  {"livervesselediting", "Liver planning",
   "Click into a vessel with values from 190 to 255, and drag away to take in darker voxels. Switch the tool off to "
   "get the tree."},
  {"ResectionPlane", "Resection plane", "Drag the working surface in the 3-D view."},
  {"VOISelection", "Volume rendering",
   "Click twice to lay a plane, then once on the side to cut away. Switching Volume Rendering off undoes the cuts."},
};
constexpr ToolGroup kOtherGroup{"", "Other tools", ""};

/// The one tool that is worked differently from the rest of its group.
constexpr char kSphereInstructions[] = "Press in a slice to place a spherical marker, and drag to size it.";

constexpr int kIconPixels = 18;
constexpr int kButtonHeightPixels = 21;

constexpr char kActiveToolStyle[] = "QToolButton:checked { background: palette(highlight); border-radius: 2px; }";

/// The width of the box beside its scroll bar, in a new window. A group gets as many columns as fit into it.
constexpr int kUsualWidthPixels = 272;

/// Its place in `kGroups`; one past the end for an unknown group.
std::size_t RankOf(const Tool& tool)
{
  return std::ranges::find(kGroups, tool.GetGroup(), &ToolGroup::name) - std::begin(kGroups);
}

const ToolGroup& GroupOf(const Tool& tool)
{
  return RankOf(tool) < std::size(kGroups) ? kGroups[RankOf(tool)] : kOtherGroup;
}

/// On a light tile, because some icons are black lines and nothing else.
QIcon IconOf(const Tool& tool)
{
  if (!tool.GetXPM())
    return {};

  const QPixmap picture(tool.GetXPM());
  const int side = std::max(picture.width(), picture.height());
  QPixmap tile(side, side);
  tile.fill(QColor(0xd5, 0xd8, 0xdc));
  QPainter(&tile).drawPixmap((side - picture.width()) / 2, (side - picture.height()) / 2, picture);
  return tile;
}

QToolButton* CreateButton(const Tool& tool)
{
  auto* button = new QToolButton;
  button->setText(tool.GetName());
  button->setIcon(IconOf(tool));
  button->setIconSize({kIconPixels, kIconPixels});
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setToolTip(QString("<b>%1</b><br>%2").arg(button->text().toHtmlEscaped(), ToolBox::InstructionsFor(tool)));
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  button->setFixedHeight(kButtonHeightPixels);
  return button;
}

QLabel* CreateHeading(const QString& text)
{
  auto* heading = new QLabel(text);
  heading->setForegroundRole(QPalette::Link);
  heading->setContentsMargins(2, 3, 0, 1);
  return heading;
}

QGridLayout* CreateGrid(const std::vector<QAbstractButton*>& buttons)
{
  int widest = 1;
  for (const QAbstractButton* button : buttons)
    widest = std::max(widest, button->fontMetrics().horizontalAdvance(button->text()) + kButtonHeightPixels + 4);
  const int columns = std::max(1, kUsualWidthPixels / widest);

  auto* grid = new QGridLayout;
  for (int i = 0; i < std::ssize(buttons); ++i)
    grid->addWidget(buttons[i], i / columns, i % columns);
  return grid;
}

} // namespace

ToolBox::ToolBox(const ToolManager& manager) : m_Buttons(new QButtonGroup(this))
{
  std::vector<int> ids(manager.GetTools().size());
  std::iota(ids.begin(), ids.end(), 0);
  std::ranges::stable_sort(ids, {}, [&](int id) { return RankOf(*manager.GetToolById(id)); });

  std::vector<std::pair<QString, std::vector<QAbstractButton*>>> sections;
  for (const int id : ids)
  {
    const Tool& tool = *manager.GetToolById(id);
    if (sections.empty() || sections.back().first != GroupOf(tool).heading)
      sections.push_back({GroupOf(tool).heading, {}});
    m_Buttons->addButton(sections.back().second.emplace_back(CreateButton(tool)), id);
  }

  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const auto& [heading, buttons] : sections)
  {
    layout->addWidget(CreateHeading(heading));
    layout->addLayout(CreateGrid(buttons));
  }
  layout->addStretch();
  content->setStyleSheet(kActiveToolStyle);

  setWidget(content);
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  m_Buttons->setExclusive(false);
  connect(m_Buttons, &QButtonGroup::idClicked, this,
          [this](int id) { Q_EMIT ToolRequested(m_Buttons->button(id)->isChecked() ? id : ToolManager::kNoTool); });
}

void ToolBox::ShowActive(int toolId)
{
  for (QAbstractButton* button : m_Buttons->buttons())
    button->setChecked(m_Buttons->id(button) == toolId);
}

// A tool's panel takes its room from the box, and must not push that tool's button out of sight.
void ToolBox::resizeEvent(QResizeEvent* event)
{
  QScrollArea::resizeEvent(event);
  for (QAbstractButton* button : m_Buttons->buttons())
    if (button->isChecked())
      ensureWidgetVisible(button, 0, 0);
}

QString ToolBox::InstructionsFor(const Tool& tool)
{
  return dynamic_cast<const PlaceSphereTool*>(&tool) ? kSphereInstructions : GroupOf(tool).instructions;
}

} // namespace vesk
