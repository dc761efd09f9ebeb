// Runs in the program's own script world of every page, beside the event bridge. A long list
// reaches the page in chunks that the browser lays out only near the view; until then each
// stands in with the height the program estimated ("contain-intrinsic-height: auto <n>px").
// The program knows the page's font and the widths of the columns only roughly, so once the
// page has loaded, the estimates of the chunks not laid out yet are scaled by what the chunks
// laid out so far really took, list by list (a list is a run of chunks one after the other):
// the scroll bar then barely moves when a chunk comes into view. After End, the view follows
// the page's end while the chunks there are laid out, until the user scrolls otherwise.
(function () {
    'use strict';

    var querySelector = Document.prototype.querySelector;
    var createTreeWalker = Document.prototype.createTreeWalker;
    var getAttribute = Element.prototype.getAttribute;
    var localName = Object.getOwnPropertyDescriptor(Element.prototype, 'localName').get;
    var boundingRect = Element.prototype.getBoundingClientRect;
    var previousSibling =
        Object.getOwnPropertyDescriptor(Element.prototype, 'previousElementSibling').get;
    var estimatePattern = /^auto\s+(\d+(?:\.\d+)?)px$/;
    var scrollingElement =
        Object.getOwnPropertyDescriptor(Document.prototype, 'scrollingElement').get;
    var scrollTop = Object.getOwnPropertyDescriptor(Element.prototype, 'scrollTop');
    var scrollHeight = Object.getOwnPropertyDescriptor(Element.prototype, 'scrollHeight').get;
    var clientHeight = Object.getOwnPropertyDescriptor(Element.prototype, 'clientHeight').get;

    function isChunk(element) {
        if (localName.call(element) !== 'div')
            return false;
        var classes = getAttribute.call(element, 'class');
        return classes !== null && String(classes).split(/\s+/).indexOf('chunk') >= 0;
    }

    // The chunks of the page in their order. The walk does not enter a chunk, so it visits a
    // few elements instead of every element of a long list; a page without chunks, which may be
    // long too, is not walked (the walk asks this script about every element it visits).
    function chunksOf(root) {
        var found = [];
        if (querySelector.call(document, 'div.chunk') === null)
            return found;
        var walker = createTreeWalker.call(document, root, NodeFilter.SHOW_ELEMENT, {
            acceptNode: function (element) {
                if (!isChunk(element))
                    return NodeFilter.FILTER_SKIP;
                found.push(element);
                return NodeFilter.FILTER_REJECT;
            }
        });
        while (walker.nextNode()) {
        }
        return found;
    }

    function estimateOf(chunk) {
        var match = estimatePattern.exec(String(chunk.style.containIntrinsicHeight).trim());
        return match ? parseFloat(match[1]) : -1;
    }

    // A chunk that has been laid out has its own height; one that has not, the estimate. The
    // new estimates of a list's chunks not laid out yet, as changes to make.
    function scaledList(list, changes) {
        var real = 0;
        var estimated = 0;
        var i;
        for (i = 0; i < list.length; ++i) {
            if (Math.abs(list[i].height - list[i].estimate) >= 1) {
                real += list[i].height;
                estimated += list[i].estimate;
            }
        }
        if (!(estimated > 0))
            return;
        var factor = real / estimated;
        for (i = 0; i < list.length; ++i) {
            var scaled = Math.round(list[i].estimate * factor);
            if (Math.abs(list[i].height - list[i].estimate) < 1 && scaled !== list[i].estimate)
                changes.push({ chunk: list[i].chunk, estimate: scaled });
        }
    }

    // Each changed estimate styles its chunk anew, which takes the engine some time per chunk:
    // a few dozen a frame keep the page answering while a list of thousands of rows settles.
    var ChangesPerFrame = 48;

    function applyChanges(changes, from) {
        var end = Math.min(changes.length, from + ChangesPerFrame);
        for (var i = from; i < end; ++i)
            changes[i].chunk.style.containIntrinsicHeight = 'auto ' + changes[i].estimate + 'px';
        if (end < changes.length)
            requestAnimationFrame(function () { applyChanges(changes, end); });
    }

    // All heights are read before any estimate changes: a height read after a change would lay
    // the page out once more.
    function scaleEstimates() {
        var chunks = chunksOf(document.documentElement);
        var changes = [];
        var list = [];
        for (var i = 0; i < chunks.length; ++i) {
            var estimate = estimateOf(chunks[i]);
            if (estimate < 0)
                continue;
            if (list.length > 0 && previousSibling.call(chunks[i]) !== list[list.length - 1].chunk) {
                scaledList(list, changes);
                list = [];
            }
            list.push({ chunk: chunks[i], estimate: estimate,
                height: boundingRect.call(chunks[i]).height });
        }
        scaledList(list, changes);
        applyChanges(changes, 0);
    }

    // End scrolls to the end over several frames, and the chunks that come into view there
    // change the page's length: the browser then keeps the rows in view where they are, short
    // of the new end. So after End the view follows the end whenever the page's length
    // changes, until another key, the wheel or the mouse moves it (in a text field End moves
    // the cursor).
    var followingEnd = false;
    var lengthWatch = null;

    function followEnd() {
        var element = scrollingElement.call(document);
        if (!followingEnd || element === null)
            return;
        var end = scrollHeight.call(element) - clientHeight.call(element);
        if (scrollTop.get.call(element) < end)
            scrollTop.set.call(element, end);
    }

    window.addEventListener('keydown', function (event) {
        var target = event.target;
        followingEnd = event.isTrusted && event.key === 'End' && !event.shiftKey
            && !event.altKey && querySelector.call(document, 'div.chunk') !== null
            && !(target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement
                || target instanceof HTMLSelectElement
                || (target instanceof HTMLElement && target.isContentEditable));
        if (followingEnd && lengthWatch === null) {
            lengthWatch = new ResizeObserver(followEnd);
            lengthWatch.observe(document.documentElement);
        }
    }, true);
    var stopFollowing = function () { followingEnd = false; };
    window.addEventListener('wheel', stopFollowing, { capture: true, passive: true });
    window.addEventListener('mousedown', stopFollowing, true);

    // In the frame after the one that shows the loaded page: the chunks in view are laid out
    // by then. (Timers do not run where the page's own scripts are off; frames do.)
    window.addEventListener('load', function () {
        requestAnimationFrame(function () { requestAnimationFrame(scaleEstimates); });
    });
})();
