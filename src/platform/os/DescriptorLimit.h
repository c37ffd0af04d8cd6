// The number of files the process may hold open. Every connection takes one
// descriptor, so the start raises the soft limit as far as the hard limit allows.
#pragma once

namespace cc::os {

// Raises the soft limit of open descriptors to the hard limit; the soft limit in
// force afterwards (-1 when it cannot be read).
long raiseDescriptorLimit();

} // namespace cc::os
