import './shell/kabuk.css';
import './shell/isler.css';

import { baslat } from './shell/baslangic';

baslat(document.getElementById('root'));
