#pragma once
// kartova-scores admin: the operator's moderation on either store, from the command line. The
// server need not be stopped; what is changed counts from the next request on.

#include <string>
#include <vector>

namespace server {

// Runs "admin" with these arguments (those after the word "admin"). databaseFromEnvironment is
// KARTOVA_SCORES_DB's value or null. What it prints goes to out, complaints to err. Returns the exit
// code: 0 done, 1 failed (no such entry, the store), 2 a mistake in the arguments.
int RunAdmin(const std::vector<std::string>& args, const char* databaseFromEnvironment, std::string& out,
             std::string& err);

std::string AdminUsage();

}  // namespace server
