#include "platform/io/DicomImageIO.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/io/DicomHeader.h"

#include <gdcmTrace.h>
#include <itkMetaDataObject.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <utility>

namespace vesk
{
namespace
{

thread_local DecoderNotes* t_Notes = nullptr;

/// GDCM and the JPEG decoders below it write what they find wrong to standard error, a few lines for each try of each
/// decoder. While pixels are decoded, both go here instead. Standard error is the process's, so what another thread
/// writes to it in those milliseconds lands among them.
class DecoderMessages
{
public:
  DecoderMessages() : m_Lock(Mutex())
  {
    gdcm::Trace::SetStream(m_Trace);
    std::fflush(stderr);
    if (m_File)
    {
      m_Saved = dup(STDERR_FILENO);
      if (m_Saved < 0 || dup2(fileno(m_File), STDERR_FILENO) < 0)
        Restore();
    }
  }
  DecoderMessages(const DecoderMessages&) = delete;
  DecoderMessages& operator=(const DecoderMessages&) = delete;
  ~DecoderMessages()
  {
    Restore();
    if (m_File)
      std::fclose(m_File);
  }

  /// Stops catching, and gives what was said, one line each, without blank lines and GDCM's own source places.
  std::vector<std::string> Stop()
  {
    Restore();
    std::string text = m_Trace.str();
    if (m_File)
    {
      std::rewind(m_File);
      for (int character; (character = std::fgetc(m_File)) != EOF;)
        text += static_cast<char>(character);
    }
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
      if (!line.empty() && !line.starts_with("Error: In ") && !line.starts_with("Warning: In ") &&
          !line.starts_with("Debug: In "))
        lines.push_back(line);
    return lines;
  }

private:
  static std::mutex& Mutex()
  {
    static std::mutex mutex;
    return mutex;
  }

  void Restore()
  {
    gdcm::Trace::SetStream(std::cerr);
    if (m_Saved >= 0)
    {
      std::fflush(stderr);
      dup2(m_Saved, STDERR_FILENO);
      close(m_Saved);
      m_Saved = -1;
    }
  }

  std::lock_guard<std::mutex> m_Lock;
  std::ostringstream m_Trace;
  std::FILE* m_File = std::tmpfile();
  int m_Saved = -1;
};

/// GDCM tries each of its JPEG decoders in turn, and says of the last that it is not installed; the first decoder
/// says what is wrong with the data.
std::string Gist(const std::vector<std::string>& lines)
{
  for (const std::string& line : lines)
    if (!line.starts_with("Could not find: ") && !line.starts_with("Error in getting buffer"))
      return line;
  return {};
}

/// What libjpeg says when it makes up pixels: the rest of a slice whose coded data ran out, which then looks whole,
/// and those after a code that its tables lack, a restart marker out of place or scans that leave coefficients out.
/// Its other complaints, such as padding before a marker, leave the pixels as they were coded.
std::string MadeUp(const std::vector<std::string>& lines)
{
  constexpr std::string_view kMadeUp[] = {"premature end of data segment",
                                          "Premature end of JPEG file",
                                          "bad Huffman code",
                                          "bad arithmetic code",
                                          "instead of RST",
                                          "Inconsistent progression sequence"};
  for (const std::string& line : lines)
    if (std::ranges::any_of(kMadeUp, [&](std::string_view text) { return line.find(text) != line.npos; }))
      return line;
  return {};
}

std::string OneLine(const std::vector<std::string>& lines)
{
  std::string text;
  for (const std::string& line : lines)
    text += (text.empty() ? "" : "; ") + line;
  return text;
}

} // namespace

DecoderNotes::DecoderNotes() : m_Outer(t_Notes)
{
  t_Notes = this;
}

DecoderNotes::~DecoderNotes()
{
  t_Notes = m_Outer;
}

bool DicomImageIO::CanReadFile(const char* fileName)
{
  if (std::error_code unreadable; !std::filesystem::is_regular_file(fileName, unreadable))
    return false;
  try
  {
    return ReadDicomHeader(fileName).has_value();
  }
  catch (const std::runtime_error&)
  {
    return true;
  }
}

void DicomImageIO::ReadImageInformation()
{
  std::optional<DicomHeader> header;
  try
  {
    header = ReadDicomHeader(m_FileName);
  }
  catch (const std::runtime_error& error)
  {
    VESK_THROW(error.what());
  }
  if (!header || !header->hasPixels)
    VESK_THROW("it holds no DICOM image");
  if (!header->unreadable.empty())
    VESK_THROW(header->unreadable);
  Decoding([&] { Superclass::ReadImageInformation(); });
  if (GetSpacing(0) == 1 && GetSpacing(1) == 1)
    UseStatedPixelSpacing();
  if (header->frameStepMM && GetNumberOfDimensions() == 3)
    PlaceFrames(*header->frameStepMM);
}

void DicomImageIO::Read(void* buffer)
{
  Decoding([&] { Superclass::Read(buffer); });
}

void DicomImageIO::Decoding(const std::function<void()>& decode)
{
  DecoderMessages messages;
  try
  {
    decode();
  }
  catch (const itk::ExceptionObject&)
  {
    const std::string gist = Gist(messages.Stop());
    if (gist.empty())
      throw;
    VESK_THROW("its pixels cannot be decoded: " << gist);
  }
  const std::vector<std::string> lines = messages.Stop();
  if (lines.empty())
    return;
  if (const std::string madeUp = MadeUp(lines); !madeUp.empty())
    VESK_THROW("its pixels are damaged or cut short: " << madeUp);
  // Its header is decoded before its pixels, and each time the decoder may say the same of it.
  if (std::exchange(m_Noted, m_FileName) == m_FileName)
    return;
  const std::string note = std::filesystem::path(m_FileName).filename().string() + ": " + OneLine(lines);
  if (t_Notes)
    t_Notes->m_Notes.push_back(note);
  else
    VESK_WARN << note;
}

void DicomImageIO::PlaceFrames(double step)
{
  SetSpacing(2, std::abs(step));
  if (step < 0)
  {
    std::vector<double> against = GetDirection(2);
    for (double& component : against)
      component = -component;
    SetDirection(2, against);
  }
}

void DicomImageIO::UseStatedPixelSpacing()
{
  std::string text;
  itk::ExposeMetaData(GetMetaDataDictionary(), "0028|0030", text);
  std::ranges::replace(text, '\\', ' ');

  std::string_view numbers = text;
  const double betweenRows = ConsumeNumber<double>(numbers).value_or(0);
  const double betweenColumns = ConsumeNumber<double>(numbers).value_or(0);
  if (betweenRows > 0 && betweenColumns > 0)
  {
    SetSpacing(0, betweenColumns);
    SetSpacing(1, betweenRows);
  }
}

} // namespace vesk
