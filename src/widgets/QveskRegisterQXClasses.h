#pragma once

/// Calling this makes a host load the widget library and the libraries that it needs, all of which register their tools
/// and panels as they are loaded. The function itself only writes one log record, at its first call.
void QveskRegisterQXClasses();
