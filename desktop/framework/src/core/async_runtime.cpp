#include "qls/framework/async_runtime.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qls::fw {
namespace {
// An idle thread ends after this long without work.
constexpr auto idle_lifetime = std::chrono::seconds(10);
}  // namespace

struct ThreadPool::State {
  std::mutex lock;
  std::condition_variable work_ready;
  std::condition_variable room_ready;
  std::deque<std::function<void()>> queue;
  std::size_t max_threads = 1;
  std::size_t threads = 0;
  std::size_t idle = 0;
  bool stopping = false;
};

namespace {

void worker_loop(std::shared_ptr<ThreadPool::State> state) {
  std::unique_lock guard(state->lock);
  for (;;) {
    ++state->idle;
    const bool woke = state->work_ready.wait_for(guard, idle_lifetime,
                                                 [&] { return state->stopping || !state->queue.empty(); });
    --state->idle;
    if (!woke || state->stopping) break;
    auto job = std::move(state->queue.front());
    state->queue.pop_front();
    guard.unlock();
    job();
    job = nullptr;
    guard.lock();
  }
  --state->threads;
}

}  // namespace

ThreadPool::ThreadPool(std::size_t max_threads) : state_(std::make_shared<State>()) {
  state_->max_threads = max_threads == 0 ? 1 : max_threads;
}

ThreadPool::~ThreadPool() {
  std::lock_guard guard(state_->lock);
  state_->stopping = true;
  state_->work_ready.notify_all();
}

void ThreadPool::submit(std::function<void()> job) {
  std::unique_lock guard(state_->lock);
  state_->queue.push_back(std::move(job));
  // Start a thread when every running one is busy; beyond the limit jobs queue.
  if (state_->idle < state_->queue.size() && state_->threads < state_->max_threads) {
    ++state_->threads;
    std::thread(worker_loop, state_).detach();
  }
  state_->work_ready.notify_one();
}

AsyncRuntime::AsyncRuntime() : tasks_(64), blocking_(512) {}

AsyncRuntime& AsyncRuntime::shared() {
  // Never destroyed: jobs may still run while the process ends.
  static auto* runtime = new AsyncRuntime();
  return *runtime;
}

void AsyncRuntime::spawn(std::function<void()> task) { tasks_.submit(std::move(task)); }

}  // namespace qls::fw
