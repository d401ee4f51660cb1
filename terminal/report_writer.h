// The failure report's way out on this host: a terminal's pause and its
// waiting keys thrown away.
#pragma once

#include <memory>

#include "console/output_buffer.h"
#include "console/report_writer.h"

namespace toz {

// The report writer of this process: the keyboard on `inputFd`, standard
// output on `outputFd` written through `output`, the console's one writer.
std::unique_ptr<ReportWriter> MakeReportWriter(int inputFd,
                                               int outputFd,
                                               std::shared_ptr<OutputBuffer> output);

}  // namespace toz
