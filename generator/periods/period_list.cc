/*
 * Sets up a selection under APEX rules, sized by userstoshow.
 */
#include "generator/periods/period_list.h"

namespace vexal {

PeriodList::PeriodList(const Confrec& config)
    : weights_(WeightsOf(config)), selection_(ListBulletin::kApex, config.userstoshow) {}

}  // namespace vexal
