#include "generator/periods/period_list.h"

namespace vexal {

PeriodList::PeriodList(const Snapshot* base, const Confrec& config)
    : weights_(WeightsOf(config)), selection_(ListBulletin::kApex, config.userstoshow) {
  if (base != nullptr) figures_.emplace(*base);
}

}  // namespace vexal
