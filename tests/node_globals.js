// Node.js 20 has no navigator, from which Qt reads the user's languages as it starts; a browser in Germany
// would name German.
if (typeof navigator === 'undefined')
    globalThis.navigator = { language: 'de-DE', languages: ['de-DE', 'de'] };
