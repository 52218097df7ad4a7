#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace qls::fw {

// Runs jobs on threads that are started when needed and kept a while for reuse.
// Threads are detached: the process may end while a job still runs.
class ThreadPool {
 public:
  explicit ThreadPool(std::size_t max_threads);
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;
  ~ThreadPool();

  void submit(std::function<void()> job);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The process's asynchronous task runtime: tasks, and beside them a pool for
// blocking work so a task that waits long does not hold a task thread's peers.
class AsyncRuntime {
 public:
  // The shared runtime, started on first use.
  static AsyncRuntime& shared();

  void spawn(std::function<void()> task);

  template <class Job>
  auto spawn_blocking(Job job) -> std::future<std::invoke_result_t<Job>> {
    using Result = std::invoke_result_t<Job>;
    auto packaged = std::make_shared<std::packaged_task<Result()>>(std::move(job));
    auto future = packaged->get_future();
    blocking_.submit([packaged] { (*packaged)(); });
    return future;
  }

  // Runs `job` on the blocking pool and waits for its result; an exception
  // thrown by the job is thrown here.
  template <class Job>
  auto run_blocking(Job job) -> std::invoke_result_t<Job> {
    return spawn_blocking(std::move(job)).get();
  }

 private:
  AsyncRuntime();

  ThreadPool tasks_;
  ThreadPool blocking_;
};

}  // namespace qls::fw
