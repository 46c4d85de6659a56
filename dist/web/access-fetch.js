// Runs as the page starts, before the program's main: fetches the school's password record, the file "access"
// in the page's own folder, once. The program reads the outcome from Module.tavessaAccess when someone asks
// for the settings (access/AccessFileWeb.cpp), so the trainer never waits for the server. Only the page's
// own server is asked: no other origin, no redirect, no cookies, nothing cached.
Module['tavessaAccess'] = (function () {
    const limit = 1024; // MaxAccessFileBytes: a record is one short line
    const access = { state: 'pending', status: 0, bytes: null, url: '' };
    let url;
    try {
        url = new URL('access', document.baseURI);
    } catch (error) {
        access.state = 'failed';
        return access;
    }
    access.url = url.href;
    if (url.protocol !== 'https:' && url.protocol !== 'http:') {
        access.state = 'notServed';
        return access;
    }
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), 15000);
    fetch(url, { credentials: 'omit', cache: 'no-store', redirect: 'error', mode: 'same-origin',
                 signal: controller.signal })
        .then(async (response) => {
            if (response.status === 404 || response.status === 410) {
                access.state = 'missing';
                return;
            }
            if (!response.ok) {
                access.status = response.status;
                access.state = 'status';
                return;
            }
            // Read no more than a record can be, whatever the server sends.
            const reader = response.body.getReader();
            const chunks = [];
            let size = 0;
            for (;;) {
                const { done, value } = await reader.read();
                if (done)
                    break;
                size += value.length;
                if (size > limit) {
                    reader.cancel();
                    access.state = 'tooLong';
                    return;
                }
                chunks.push(value);
            }
            const bytes = new Uint8Array(size);
            let at = 0;
            for (const chunk of chunks) {
                bytes.set(chunk, at);
                at += chunk.length;
            }
            access.bytes = bytes;
            access.state = 'received';
        })
        .catch(() => {
            access.state = controller.signal.aborted ? 'timeout' : 'failed';
        })
        .finally(() => clearTimeout(timer));
    return access;
})();
