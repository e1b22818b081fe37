// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef DRAWNASIDE_H
#define DRAWNASIDE_H

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

// `draw` run on the global pool's threads; what it returns, once done, in
// the future. Not QtConcurrent::run: the static Qt of the Windows build is
// configured without the concurrent module, and this is all that the
// program asks of it.
template <typename Draw>
QFuture<std::invoke_result_t<Draw>> drawnAside(Draw draw)
{
    using Result = std::invoke_result_t<Draw>;
    // Shared: the pool's tasks are copied, a promise cannot be.
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> future = promise->future();
    QThreadPool::globalInstance()->start([promise, draw = std::move(draw)] {
        promise->addResult(draw());
        promise->finish();
    });
    return future;
}

#endif
