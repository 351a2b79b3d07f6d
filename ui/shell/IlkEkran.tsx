// The first screen inside the host until the application shell takes its place: the brand bar,
// the notice about a crash of the web engine (fetched once per start), and an empty jobs area.

import { useEffect, useState } from 'react';

import { cokmeBildirimMetni, cokmeKayitlariniOku, sonBildirilecekCokme } from './cokmeKayitlari';
import { MarkaIsareti } from './UrunIsareti';

export function IlkEkran() {
  const [cokmeMetni, setCokmeMetni] = useState<string | null>(null);
  useEffect(() => {
    let iptal = false;
    void cokmeKayitlariniOku().then((kayitlar) => {
      const son = sonBildirilecekCokme(kayitlar);
      if (!iptal && son) setCokmeMetni(cokmeBildirimMetni(son));
    });
    return () => {
      iptal = true;
    };
  }, []);
  return (
    <div className="app-shell">
      <header className="brand-bar">
        <MarkaIsareti />
        <span className="brand-name">
          Velmar<span className="brand-name-quin">Quin</span>
        </span>
      </header>
      {cokmeMetni && (
        <div className="error-banner" role="alert">
          {cokmeMetni}
        </div>
      )}
      <main className="app-main" aria-label="İşler">
        <p className="subtle">İşler yükleniyor…</p>
      </main>
    </div>
  );
}
