#pragma once

#include "local_store/store_error.hpp"
#include "local_store/store_paths.hpp"
#include "qls/framework/app_handle.hpp"
#include "qls/framework/command_result.hpp"

// What the store's command bodies share: the application's two folders, and
// the store's outcome as the dispatcher answers it.
namespace qls::local_store {

inline StoreFolders folders_of(const fw::AppHandle& app) { return {app.paths().config_dir, app.paths().data_dir}; }

template <class T>
fw::CommandResult<T> to_command_result(StoreResult<T> outcome) {
  if (!outcome) return fw::Failure{outcome.error().text()};
  return std::move(outcome).value();
}

inline fw::CommandResult<fw::Done> to_command_result(StoreStatus outcome) {
  if (!outcome) return fw::Failure{outcome.error().text()};
  return fw::Done{};
}

}  // namespace qls::local_store
