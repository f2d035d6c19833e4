#include "platform/data/BoundingObject.h"
#include "platform/data/DataStorage.h"
#include "platform/data/UIDGenerator.h"
#include "platform/data/WeakPointer.h"
#include "tests/support/Capture.h"

#include <vtkLinearTransform.h>

#include <set>

namespace vesk
{
namespace
{

using test::ThrowsError;
using testing::ElementsAre;
using testing::IsEmpty;

DataNode::Pointer NamedNode(const std::string& name)
{
  const auto node = DataNode::New();
  node->SetName(name);
  return node;
}

TEST(Properties, CompareAndAssignOnlyWithinOneKind)
{
  const auto liver = StringProperty::New("Liver");
  EXPECT_TRUE(*liver == *StringProperty::New("Liver"));
  EXPECT_FALSE(liver->IsEqual(*OrganTypeProperty::New("Liver")));

  liver->Assign(*IntProperty::New(1));
  EXPECT_EQ(liver->GetValue(), "Liver");
  liver->Assign(*StringProperty::New("Lung"));
  EXPECT_EQ(liver->GetValue(), "Lung");

  EXPECT_EQ(ColorProperty::New({1, 0.1f, 0})->GetValueAsString(), "1 0.1 0");
  EXPECT_EQ(Point3DProperty::New()->GetValueAsString(), "0 0 0");
}

TEST(DataNode, RendererPropertiesFallBackOnTheNodeWideOnes)
{
  const int windows[2]{};
  const auto* axial = reinterpret_cast<const BaseRenderer*>(&windows[0]);
  const auto* coronal = reinterpret_cast<const BaseRenderer*>(&windows[1]);
  const auto node = DataNode::New();
  node->SetIntProperty("layer", 1);
  node->SetIntProperty("layer", 2, axial);
  node->AddProperty("layer", IntProperty::New(3), coronal);

  EXPECT_EQ(node->GetIntProperty("layer"), 1);
  EXPECT_EQ(node->GetIntProperty("layer", axial), 2);
  EXPECT_EQ(node->GetIntProperty("layer", coronal), 1);
  EXPECT_EQ(node->GetFloatProperty("layer"), std::nullopt);

  node->SetProperty("layer", nullptr, axial);
  EXPECT_EQ(node->GetIntProperty("layer", axial), 1);
}

TEST(DataNode, ASharedPropertyKeepsNodesInStepUntilItIsReplaced)
{
  const auto mask = DataNode::New();
  const auto diameter = DataNode::New();
  mask->SetVisibility(true);
  diameter->SetProperty("visible", mask->GetProperty("visible"));

  const auto before = diameter->GetMTime();
  mask->SetVisibility(false);
  EXPECT_FALSE(diameter->IsVisible());
  EXPECT_GT(diameter->GetMTime(), before);

  mask->SetProperty("visible", BoolProperty::New(true));
  EXPECT_FALSE(diameter->IsVisible());
}

TEST(DataNode, AsksThePresenterAgainOnlyForAnotherClassOfData)
{
  struct CountingPresenter : NodePresenter
  {
    CountingPresenter() { DataNode::SetPresenter(this); }
    ~CountingPresenter() override { DataNode::SetPresenter(nullptr); }
    itk::Object::Pointer CreateMapperFor(DataNode*, MapperSlotId) override { return itk::Object::New(); }
    void SetDefaultProperties(DataNode*) override { ++defaults; }
    int defaults = 0;
  } presenter;

  const auto node = DataNode::New();
  node->SetData(Cuboid::New());
  const WeakPointer<itk::Object> mapper(node->GetMapper<itk::Object>(2));
  node->SetData(Cuboid::New());
  EXPECT_NE(mapper, nullptr);
  EXPECT_EQ(node->GetMapper<itk::Object>(2), mapper);
  EXPECT_EQ(presenter.defaults, 1);

  node->SetData(Ellipsoid::New());
  EXPECT_EQ(mapper, nullptr);
  EXPECT_EQ(presenter.defaults, 2);
}

TEST(DataNode, VtkTransformFollowsTheGeometry)
{
  const auto node = DataNode::New();
  node->SetData(Cuboid::New());
  vtkLinearTransform* transform = node->GetVtkTransform();
  node->GetData()->GetGeometry()->SetIndexToWorldTransform(
    {MatrixFromColumns(MakeVector(0, 2, 0), MakeVector(3, 0, 0), MakeVector(0, 0, 1)), MakeVector(1, 0, 0)});

  ASSERT_EQ(node->GetVtkTransform(), transform);
  EXPECT_EQ(Point3D(transform->TransformDoublePoint(1, 2, 3)), MakePoint(7, 2, 3));
}

TEST(DataStorage, KnowsSeveralParentsAndOutlivesOne)
{
  const auto storage = DataStorage::New();
  const auto ct = NamedNode("CT"), mr = NamedNode("MR"), mask = NamedNode("mask"), box = NamedNode("box");
  storage->Add(ct);
  storage->Add(mr);
  storage->Add(mask, DataStorage::Nodes{ct, mr});
  storage->Add(box, mask);

  EXPECT_THAT(storage->GetDerivations(mr, false), ElementsAre(mask, box));
  EXPECT_EQ(storage->GetNamedDerivedNode("box", ct), nullptr);
  EXPECT_EQ(storage->GetNamedDerivedNode("box", mask), box);
  EXPECT_THAT([&] { storage->Add(box); }, ThrowsError("already"));

  storage->Remove(ct);
  EXPECT_EQ(storage->GetNamedNode("CT"), nullptr);
  EXPECT_THAT(storage->GetSources(mask), ElementsAre(mr));
  EXPECT_THAT([&] { storage->Add(NamedNode("orphan"), ct); }, ThrowsError("parent"));
}

TEST(DataStorage, ListenersMayChangeTheStorage)
{
  const auto storage = DataStorage::New();
  std::vector<std::string> events;
  storage->AddNodeEvent.AddListener(&events, [&](DataNode* node) { events.push_back("+" + node->GetName()); });
  storage->ChangedNodeEvent.AddListener(&events, [&](DataNode* node) { events.push_back("~" + node->GetName()); });
  storage->RemoveNodeEvent.AddListener(&events, [&](DataNode* node) {
    events.push_back("-" + node->GetName());
    for (const auto& other : storage->GetAll())
      storage->Remove(other);
  });

  const auto node = NamedNode("a");
  storage->Add(node);
  storage->Add(NamedNode("b"), node);
  node->SetName("c");
  storage->Remove(node);
  node->SetName("d");

  EXPECT_THAT(events, ElementsAre("+a", "+b", "~c", "-c", "-b"));
  EXPECT_THAT(storage->GetAll(), IsEmpty());
}

struct Tally
{
  void Add(int amount) { sum += amount; }
  void Subtract(int amount) { sum -= amount; }
  int sum = 0;
};

TEST(Message, AddsAnEqualDelegateOnce)
{
  Message<int> message;
  Tally first, second;
  message.AddListener(&first, &Tally::Add);
  message.AddListener(&first, &Tally::Add);
  message.AddListener(&second, &Tally::Add);
  message.AddListener(&second, &Tally::Subtract);
  message.RemoveListener(&second, &Tally::Add);
  message.Send(5);

  EXPECT_EQ(first.sum, 5);
  EXPECT_EQ(second.sum, -5);
}

TEST(Message, DoesNotCallWhatGoesAwayDuringASend)
{
  for (const bool destroy : {false, true})
  {
    auto message = std::make_unique<Message<int>>();
    Tally tally;
    message->AddListener(&tally, [&](int) { destroy ? message.reset() : message->RemoveListeners(&tally); });
    message->AddListener(&tally, &Tally::Add);
    message->Send(5);
    EXPECT_EQ(tally.sum, 0);
  }
}

TEST(WeakPointer, CopiesBecomeNullWithTheObject)
{
  auto storage = DataStorage::New();
  std::optional<WeakPointer<DataStorage>> original(storage);
  const WeakPointer<DataStorage> copy = *original;
  original.reset();
  EXPECT_EQ(copy, storage.GetPointer());

  storage = nullptr;
  EXPECT_EQ(copy, nullptr);
}

TEST(UIDGenerator, NeverRepeatsAcrossGenerators)
{
  std::set<std::string> uids;
  for (int count = 0; count < 1000; ++count)
    uids.insert(UIDGenerator("Surface_", 8).GetUID());
  EXPECT_EQ(uids.size(), 1000u);
  EXPECT_THAT(*uids.begin(), testing::MatchesRegex("Surface_[0-9a-f]{8}"));
}

} // namespace
} // namespace vesk
