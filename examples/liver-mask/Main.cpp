#include "liver/ShapeBasedPellisFilter.h"
#include "platform/common/Error.h"
#include "platform/io/ImageFiles.h"

#include <iostream>

int main(int argc, char** argv)
try
{
  if (argc != 3)
    throw std::invalid_argument("usage: liver-mask CT MASK");

  const auto liver = vesk::ShapeBasedPellisFilter::New();
  if (!liver->LoadShapeModel()) // from VANTOR_OPTION_DIR
    return 1;
  liver->SetInput(vesk::ReadImageFile(argv[1]));
  liver->InitializeLiverTransform();
  liver->Update();
  vesk::WriteImageFile(*liver->GetOutputImage(), argv[2]);
}
catch (const std::exception& error)
{
  std::cerr << vesk::MessageOf(error) << '\n';
  return 1;
}
