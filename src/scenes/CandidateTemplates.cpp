// Object templates: placeholder until the content is wired in.
#include "scenes/SceneParts.h"

void registerCandidateTemplates() {}
